/*
 * A borderless plain-text field whose fixed height follows its line count. Every text change and
 * resize recounts the laid-out lines, wrapped ones included, clamps them to 1 to maximumLines,
 * sets the height for that many and turns the vertical scroll bar on only past the limit. Return
 * or Enter emits submitted; with Shift they insert a new line.
 */
#include "chat/ui/ChatInputField.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

ChatInputField::ChatInputField(QWidget *parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(4);
    connect(this, &QPlainTextEdit::textChanged, this, &ChatInputField::fitLines);
    fitLines();
}

int ChatInputField::heightFor(int lines) const
{
    const QMargins margins = contentsMargins() + viewportMargins();
    // Example: line spacing 16, document margin 4 and zero margins give 3 × 16 + 8 + 0 + 0 + 2 =
    // 58 pixels for three lines.
    return lines * fontMetrics().lineSpacing() + int(2 * document()->documentMargin()) + margins.top()
        + margins.bottom() + 2;
}

QSize ChatInputField::sizeHint() const
{
    return { QPlainTextEdit::sizeHint().width(), heightFor(m_lines) };
}

void ChatInputField::fitLines()
{
    // Wrapped lines count too: the layout of each block knows how many it took.
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += qMax(1, block.layout() ? block.layout()->lineCount() : 1);
    const int fitted = qBound(1, lines, maximumLines);
    setVerticalScrollBarPolicy(lines > maximumLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // setFixedHeight triggers a resize, which calls fitLines again; this early return ends that
    // loop once the height matches.
    if (fitted == m_lines && height() == heightFor(fitted))
        return;
    m_lines = fitted;
    setFixedHeight(heightFor(fitted));
    updateGeometry();
}

void ChatInputField::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    fitLines(); // a new width wraps the text anew
}

void ChatInputField::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        emit submitted();
        event->accept();
        return;
    }
    if (enter) {
        insertPlainText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
