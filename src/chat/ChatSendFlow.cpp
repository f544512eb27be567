/*
 * Drives one chat turn between the input field, the conversation store and the backend.
 * sendMessage clears the input, records the user message in the store, and starts the ask
 * coroutine with the history and the session id. While it waits, the pending session blocks
 * further sends. finishAsking clears the pending state and either sets the error or adds the
 * assistant reply to the session that asked, even if another session is current by then. canSend
 * is cached in m_canSend and recomputed whenever the input, the pending state, or the backend's
 * thinking or connection changes, with a signal only on a change.
 */
#include "chat/ChatSendFlow.h"

#include "backend/BackendViewModel.h"
#include "backend/RPCModels.h"
#include "chat/ChatConversationStore.h"

ChatSendFlow::ChatSendFlow(BackendViewModel &backend, ChatConversationStore &store, QObject *parent)
    : QObject(parent), m_backend(backend), m_store(store)
{
    connect(&m_backend, &BackendViewModel::isThinkingChanged, this, &ChatSendFlow::updateCanSend);
    connect(&m_backend, &BackendViewModel::isConnectedChanged, this, &ChatSendFlow::updateCanSend);
    updateCanSend();
}

QStringList ChatSendFlow::suggestionChips()
{
    return { QStringLiteral("Album cover for a jazz record"), QStringLiteral("Cyberpunk city skyline"),
        QStringLiteral("Minimalist vinyl design") };
}

void ChatSendFlow::setInputText(const QString &text)
{
    if (text == m_inputText)
        return;
    m_inputText = text;
    emit inputTextChanged(text);
    updateCanSend();
}

bool ChatSendFlow::canSend() const
{
    // The input is trimmed so that whitespace alone cannot be sent. sendMessage checks the same
    // rules except the connection.
    return !m_inputText.trimmed().isEmpty() && !m_backend.isThinking() && m_backend.isConnected()
        && !isReplyPending();
}

void ChatSendFlow::updateCanSend()
{
    const bool next = canSend();
    if (next == m_canSend)
        return;
    m_canSend = next;
    emit canSendChanged(next);
}

void ChatSendFlow::setError(std::optional<QString> error)
{
    if (error == m_error)
        return;
    m_error = std::move(error);
    emit errorChanged();
}

void ChatSendFlow::setPendingSession(std::optional<QUuid> session)
{
    const bool was = isReplyPending();
    m_pendingSession = session;
    if (was != isReplyPending())
        emit replyPendingChanged(isReplyPending());
    updateCanSend();
}

void ChatSendFlow::sendMessage()
{
    const QString text = m_inputText.trimmed();
    if (text.isEmpty() || isReplyPending() || m_backend.isThinking())
        return;
    // There is always a session to type into, even right after the last one was deleted.
    if (!m_store.currentConversation())
        m_store.createNew();
    // The input is cleared before asking; the text lives on in the stored user message.
    setInputText(QString());
    setError(std::nullopt);
    const QUuid session = *m_store.currentId();
    m_store.addMessage(ChatMessage::make(ChatMessage::Role::User, text, std::nullopt, m_store.now()));
    // The history is read after the user message is added, so the request includes the new
    // question.
    ask(text, m_store.currentApiMessages(), session);
}

QCoro::Task<> ChatSendFlow::ask(QString text, QList<QMap<QString, QString>> history, QUuid session)
{
    // The guard tells whether this object still exists after the await, and the backend reference
    // is copied to a local for the call.
    QPointer<ChatSendFlow> self(this);
    setPendingSession(session);
    BackendViewModel &backend = m_backend;
    std::optional<ArtistResponse> reply;
    QString failure;
    try {
        auto asking = backend.askArtist(text, history, true);
        // An exception from the request becomes the failure text. reply stays empty, which
        // finishAsking treats as an error.
        reply = co_await std::move(asking);
    } catch (const std::exception &error) {
        failure = errorDescription(error);
    }
    // If the flow was destroyed during the wait, the result is dropped.
    if (self)
        self->finishAsking(reply, failure, session);
}

void ChatSendFlow::finishAsking(
    const std::optional<ArtistResponse> &reply, const QString &failure, const QUuid &session)
{
    // The pending state is cleared first so canSend can turn true again whether the ask failed or
    // succeeded.
    setPendingSession(std::nullopt);
    if (!reply) {
        setError(failure);
        return;
    }
    // An empty reply text is stored as "No response." so the message has visible content. The
    // image path is kept either way.
    const QString content = reply->text.isEmpty() ? QStringLiteral("No response.") : reply->text;
    m_store.addMessage(
        ChatMessage::make(ChatMessage::Role::Assistant, content, reply->imagePath, m_store.now()), session);
}
