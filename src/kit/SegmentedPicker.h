#pragma once

#include <QString>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QLabel;

// A row of joined, mutually exclusive buttons with a label before them: one choice out of a few.
// A value that is none of the options selects no segment. Each segment is reachable by Tab and
// its name reads "<label>: <option>".
class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    struct Option {
        QString value;
        QString label;
    };

    explicit SegmentedPicker(const QString &label, QWidget *parent = nullptr);

    void setOptions(const QList<Option> &options);
    void setCurrentValue(const QString &value);
    QString currentValue() const { return m_current; }

signals:
    // The user picked a segment.
    void activated(const QString &value);

private:
    void updateChecked();

    QString m_label;
    QLabel *m_title;
    QHBoxLayout *m_segments;
    QButtonGroup *m_group;
    QList<Option> m_options;
    QString m_current;
};
