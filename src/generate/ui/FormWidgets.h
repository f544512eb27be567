#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Small building blocks the Generate form's sections share.
namespace FormWidgets {

// A compact bordered button for actions inside a section ("Remove", "Add LoRA...").
QPushButton *smallButton(const QString &text, QWidget *parent);
// A secondary caption that wraps within the column.
QLabel *wrappedCaption(const QString &text, QWidget *parent);
// A filled button in this colour with white text: the prominent Generate and Cancel buttons.
void fill(QPushButton *button, const QColor &colour);
// A bordered button tinted with the accent colour (the size preset in use), or plain again.
void tint(QPushButton *button, bool tinted);

} // namespace FormWidgets
