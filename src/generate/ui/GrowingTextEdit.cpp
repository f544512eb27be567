/*
 * Makes a plain-text editor whose height follows its wrapped line count between a minimum and a
 * maximum. It refits after every content change and resize. Return and Enter are passed on, not
 * inserted, when the editor does not accept Return or Control is held.
 */
#include "generate/ui/GrowingTextEdit.h"

#include <QKeyEvent>
#include <QTextBlock>

GrowingTextEdit::GrowingTextEdit(int minimumLines, int maximumLines, bool acceptsReturn, QWidget *parent)
    : QPlainTextEdit(parent), m_minimumLines(minimumLines), m_maximumLines(maximumLines),
      m_acceptsReturn(acceptsReturn)
{
    // Tab moves focus to the next control instead of typing a tab character.
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document(), &QTextDocument::contentsChanged, this, &GrowingTextEdit::fitHeight);
    fitHeight();
}

void GrowingTextEdit::setTextIfChanged(const QString &text)
{
    // Skipping an identical text keeps the cursor position and undo history, which setPlainText
    // would reset. It also avoids another contentsChanged when the form echoes back what was
    // typed.
    if (toPlainText() != text)
        setPlainText(text);
}

void GrowingTextEdit::keyPressEvent(QKeyEvent *event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Without acceptsReturn, a plain Return is ignored too, so a parent widget can receive it.
    if (isReturn && (!m_acceptsReturn || (event->modifiers() & Qt::ControlModifier))) {
        event->ignore(); // Ctrl+Return belongs to the window's Generate shortcut
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void GrowingTextEdit::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    // A width change rewraps the text, so the line count and the height may change with it.
    fitHeight();
}

void GrowingTextEdit::fitHeight()
{
    // The plain text layout measures the document in visual lines, wrapped ones included.
    const int lines = qBound(m_minimumLines, int(document()->size().height()), m_maximumLines);
    const QMargins margins = contentsMargins();
    // For example, 3 lines at a 17-pixel line spacing with a document margin of 4 give 51 + 8,
    // plus the contents margins and twice the frame width.
    const int height = lines * fontMetrics().lineSpacing() + int(2 * document()->documentMargin())
        + margins.top() + margins.bottom() + 2 * frameWidth();
    // setFixedHeight is called only when the height changes, so a resize that keeps the same
    // height does not trigger another layout pass.
    if (height != this->height())
        setFixedHeight(height);
}
