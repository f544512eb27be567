#pragma once

#include <QPlainTextEdit>

// The message field: one line that grows with its text up to five, then scrolls. Return submits;
// Shift+Return starts a new line.
class ChatInputField : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int maximumLines = 5;

    explicit ChatInputField(QWidget *parent = nullptr);

    int shownLines() const { return m_lines; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitLines();
    int heightFor(int lines) const;

    int m_lines = 1;
};
