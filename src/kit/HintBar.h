#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QToolButton;

// A one-line hint across the top of a screen: an icon in the accent colour, a text, a spacer
// and a small close button. Closing only emits dismissed(); the owner decides what it records.
class HintBar : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QColor background;
        QMargins padding;
        int spacing = 6;
        int dismissIconSize = 12;
    };

    HintBar(const QString &icon, const QString &text, const QString &dismissLabel, const Look &look,
        QWidget *parent = nullptr);

    QLabel *textLabel() const { return m_text; }
    QLabel *iconLabel() const { return m_icon; }
    QToolButton *dismissButton() const { return m_dismiss; }

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background;
    QLabel *m_icon;
    QLabel *m_text;
    QToolButton *m_dismiss;
};
