#pragma once

#include <QPlainTextEdit>

// A text field that grows with its text between a least and a most number of lines, then
// scrolls. Tab moves the focus on; a single-line field turns Return into nothing, leaving
// Ctrl+Return to the window's Generate shortcut.
class GrowingTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    GrowingTextEdit(int minimumLines, int maximumLines, bool acceptsReturn, QWidget *parent = nullptr);

    // Sets the text unless it already is the text, so the cursor stays where the user left it.
    void setTextIfChanged(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();

    int m_minimumLines;
    int m_maximumLines;
    bool m_acceptsReturn;
};
