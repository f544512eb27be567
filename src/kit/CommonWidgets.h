#pragma once

#include <QColor>
#include <QString>
#include <QUrl>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// Small pieces several screens build their content from: the accent button, icons with
// captions, links and the status colours.
namespace CommonWidgets {

// The accent-filled button of a block's main action.
void makeProminent(QPushButton *button);
// A small button with a frame.
void makeSmall(QPushButton *button);

// An icon of the app's set, drawn at the screen's pixel ratio.
QLabel *icon(const QString &name, const QColor &colour, int size, QWidget *parent);
// An icon and a caption in one row; the caption wraps. An invalid colour means secondary text.
QWidget *captionWithIcon(const QString &iconName, const QString &text, const QColor &colour, QWidget *parent);
// Text in the link colour that opens a web address in the browser.
QToolButton *linkButton(const QString &text, const QUrl &address, QWidget *parent);

// Status colours, the same tints as the toasts and the connection popover.
QColor green();
QColor orange();
QColor red();
QColor blue();

} // namespace CommonWidgets
