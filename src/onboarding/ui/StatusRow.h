#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

// One line of a status list: a tinted icon, a label and, at the far end, a detail.
class StatusRow : public QWidget {
    Q_OBJECT
public:
    StatusRow(const QString &label, QWidget *parent = nullptr);

    void setStatus(const QString &icon, const QColor &tint, const QString &detail);
    QString icon() const { return m_iconName; }
    QColor tint() const { return m_tint; }
    QString detail() const;

private:
    QLabel *m_icon;
    QLabel *m_detail;
    QString m_label;
    QString m_iconName;
    QColor m_tint;
};
