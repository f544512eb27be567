#pragma once

#include <QWidget>

class ChatInputField;
class ChatSendFlow;
class QFrame;
class QLabel;
class QToolButton;

// The bottom of the chat column: the last send's error, the message field and the send button,
// both bound to the send flow.
class ChatInputBar : public QWidget {
    Q_OBJECT

public:
    ChatInputBar(ChatSendFlow &flow, QWidget *parent = nullptr);

    ChatInputField *field() const { return m_field; }
    QToolButton *sendButton() const { return m_send; }
    QLabel *errorLabel() const { return m_error; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintFrame(bool focused);
    void showInput(const QString &text);
    void showError();

    ChatSendFlow &m_flow;
    QLabel *m_error;
    QFrame *m_frame;
    ChatInputField *m_field;
    QToolButton *m_send;
};
