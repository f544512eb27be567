#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// The pieces every step of the walkthrough is built from.
namespace StepParts {

// A light rounded panel behind a list of rows.
class Panel : public QFrame {
    Q_OBJECT
public:
    Panel(QColor fill, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
};

// A step's icon over its bold title, centred.
void addHeader(QBoxLayout *layout, const QString &icon, int iconSize, const QColor &colour,
    const QString &title, QWidget *parent);
// Centred, wrapping text no wider than maxWidth.
QLabel *centredText(const QString &text, int maxWidth, QWidget *parent);
// The large accent button that moves on.
QPushButton *prominentButton(const QString &text, QWidget *parent);
// "Skip" and "Continue" side by side, centred; returns them through the pointers.
void addSkipAndContinue(QBoxLayout *layout, QWidget *parent, QPushButton **skip, QPushButton **proceed);

} // namespace StepParts
