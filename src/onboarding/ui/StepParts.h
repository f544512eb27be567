#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>

class QBoxLayout;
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

// Centred text that wraps within a set width and asks the layout for the height it wraps to.
class CentredText : public QLabel {
    Q_OBJECT
public:
    CentredText(const QString &text, int width, QWidget *parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // At its own width, whatever width the layout offers.
    int heightForWidth(int width) const override;
};

// A step's icon over its bold title, centred.
void addHeader(QBoxLayout *layout, const QString &icon, int iconSize, const QColor &colour,
    const QString &title, QWidget *parent);
// Centred text in the caption style, secondary colour.
QLabel *centredCaption(const QString &text, int width, QWidget *parent);
// The large accent button that moves on.
QPushButton *prominentButton(const QString &text, QWidget *parent);
// "Skip" and "Continue" side by side, centred; returns them through the pointers.
void addSkipAndContinue(QBoxLayout *layout, QWidget *parent, QPushButton **skip, QPushButton **proceed);

} // namespace StepParts
