#pragma once

#include "backend/BackendRecords.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

class BackendViewModel;
class ChatConversationStore;

// A chat turn: the text being typed, sending it with the session's recent history, and the
// reply or the error. A reply goes to the session it was asked from, wherever the user is by
// then. One question at a time: nothing is sent while a reply (or any other thinking of the
// backend) is pending.
class ChatSendFlow : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString inputText READ inputText WRITE setInputText NOTIFY inputTextChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY canSendChanged)

public:
    ChatSendFlow(BackendViewModel &backend, ChatConversationStore &store, QObject *parent = nullptr);

    static QStringList suggestionChips();

    QString inputText() const { return m_inputText; }
    void setInputText(const QString &text);
    // The last send's failure, shown above the input.
    std::optional<QString> error() const { return m_error; }
    // What the send button follows: some text, a connected backend, nothing pending.
    bool canSend() const;
    bool isReplyPending() const { return m_pendingSession.has_value(); }

    // Sends the trimmed input. Does nothing when it is empty or a reply is pending. Without a
    // connection it still asks, so the failure shows as the error.
    void sendMessage();
    // A suggestion chip fills the input; it does not send.
    void chooseSuggestion(const QString &text) { setInputText(text); }

signals:
    void inputTextChanged(const QString &text);
    void errorChanged();
    void canSendChanged(bool canSend);
    void replyPendingChanged(bool pending);

private:
    QCoro::Task<> ask(QString text, QList<QMap<QString, QString>> history, QUuid session);
    void finishAsking(
        const std::optional<ArtistResponse> &reply, const QString &failure, const QUuid &session);
    void setError(std::optional<QString> error);
    void setPendingSession(std::optional<QUuid> session);
    void updateCanSend();

    BackendViewModel &m_backend;
    ChatConversationStore &m_store;
    QString m_inputText;
    std::optional<QString> m_error;
    std::optional<QUuid> m_pendingSession;
    bool m_canSend = false;
};
