/*
 * Plays a channel's script as the backend of one in-process link, while keeping the client's table
 * of pending requests. send() records the encoded request and suspends on a RequestAwaiter, whose
 * suspend step enqueues it. answer(), woken by a single-shot timer, takes requests first in, first
 * out, expands each into its actions, and feeds reply and progress lines to receive() as if read
 * from the child's output. receive() completes the pending entry, whose callback stores the
 * outcome and posts the coroutine's resumption. A per-request timer fails the entry on timeout,
 * and stop() and the destructor fail every request still waiting.
 */
#include "support/ScriptedTransport.h"

#include "backend/IncomingMessage.h"
#include "backend/RPCClient.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <utility>

namespace {

// Runs a call from the event loop, after the calls posted before it. Posted to the application
// rather than the link, so that a caller still resumes when the link is gone.
void post(std::function<void()> call)
{
    // Queued to the application object, so the call runs on a later pass of the event loop, in the
    // order the calls were posted.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

} // namespace

struct ScriptedTransport::RequestAwaiter {
    ScriptedTransport *transport;
    Request request;
    double timeoutSeconds;
    std::shared_ptr<RequestState> state;

    // Always suspends, so a request is queued only once the waiter's handle is known.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        state->waiter = waiter;
        // The handle is stored before enqueue so the completion callback can find it. The
        // resumption is then posted, never run inline.
        transport->enqueue(std::move(request), timeoutSeconds, state);
    }
    RPCResponse await_resume()
    {
        // The callback stores the outcome before it posts the resumption, so the outcome is
        // present here.
        PendingRequests::Outcome outcome = std::move(*state->outcome);
        if (auto *error = std::get_if<RPCClientError>(&outcome))
            throw *error;
        return std::get<RPCResponse>(std::move(outcome));
    }
};

ScriptedTransport::ScriptedTransport(std::shared_ptr<ScriptedChannel::Script> script, QObject *parent)
    : RPCTransport(parent), m_script(std::move(script))
{
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
    connect(&m_wake, &QTimer::timeout, this, &ScriptedTransport::answer);
}

ScriptedTransport::~ScriptedTransport()
{
    // Fails every waiting request with processNotRunning, so no caller stays suspended after the
    // link is destroyed.
    m_pending.failAll(RPCClientError::processNotRunning());
}

void ScriptedTransport::start()
{
    if (m_isRunning)
        return;
    // A stopped link cannot be restarted.
    if (m_wasStarted)
        throw std::runtime_error("This scripted link was already used");
    m_wasStarted = true;
    m_isRunning = true;
}

void ScriptedTransport::stop()
{
    if (!m_isRunning)
        return;
    m_isRunning = false;
    // Dropping the queued requests and the remaining actions means no reply is produced after the
    // stop. The pending entries are then failed with processNotRunning.
    m_inbox.clear();
    m_actions.clear();
    m_wake.stop();
    m_pending.failAll(RPCClientError::processNotRunning());
}

QCoro::Task<RPCResponse> ScriptedTransport::send(
    const QString &method, std::optional<JSONValue> params, double timeoutSeconds)
{
    if (!m_isRunning)
        throw RPCClientError::processNotRunning();
    RPCRequest request;
    request.id = JSONRPCClient::newRequestId();
    request.method = method;
    request.params = std::move(params);
    // Encoded as the client writes it, so that what cannot be sent fails here as it would there,
    // and recorded as the backend reads it.
    const JSONValue sent = JSONValue::decode(request.toJSON().encode());
    m_script->received.append(sent);
    // When params are absent from the encoded request, a default JSONValue is passed on, and the
    // default reply echoes that.
    const JSONValue *sentParams = sent.object()->find("params");
    RequestAwaiter awaiter{ this, { request.id, method, sentParams ? *sentParams : JSONValue() },
        timeoutSeconds, std::make_shared<RequestState>() };
    RPCResponse response = co_await awaiter;
    co_return response;
}

void ScriptedTransport::enqueue(Request request, double timeoutSeconds, std::shared_ptr<RequestState> state)
{
    m_pending.add(request.id, [state](PendingRequests::Outcome outcome) {
        state->outcome = std::move(outcome);
        post([waiter = state->waiter] { waiter.resume(); });
    });
    // Left running once the request completes: ids are never reused, so a late deadline finds
    // nothing to fail.
    const double ms = std::ceil(std::clamp(timeoutSeconds * m_script->timeoutScale, 0.0, 2.0e6) * 1000.0);
    QTimer::singleShot(int(ms), Qt::PreciseTimer, this,
        [this, id = request.id] { m_pending.complete(id, RPCClientError::timeout()); });
    m_inbox.push_back(std::move(request));
    // The wake is started only when idle, so a sleep in progress is not cut short and the new
    // request waits behind it.
    if (!m_wake.isActive())
        m_wake.start(0);
}

void ScriptedTransport::answer()
{
    while (m_isRunning) {
        // One request's actions are drained before the next request is taken, so a sleep holds
        // back every later request.
        if (m_actions.empty()) {
            if (m_inbox.empty())
                return;
            Request request = std::move(m_inbox.front());
            m_inbox.pop_front();
            // Replies among this request's actions carry this id.
            m_answering = request.id;
            const JSONArray actions = m_script->actionsFor(request.method, request.params);
            m_actions.assign(actions.begin(), actions.end());
            continue;
        }
        // checkAction allowed only one-key objects of a known kind, so one branch below matches.
        const JSONObject action = *m_actions.front().object();
        m_actions.pop_front();
        if (const JSONValue *reply = action.find("reply")) {
            JSONObject line{ { "jsonrpc", "2.0" }, { "id", m_answering } };
            for (const auto &[key, value] : *reply->object())
                line.insert(key, value);
            // The reply's keys ("result" or "error") are merged into a JSON-RPC line that carries
            // the current id.
            receive(JSONValue(line).encode());
        } else if (const JSONValue *progress = action.find("progress")) {
            const JSONObject notification{ { "jsonrpc", "2.0" }, { "method", "progress" },
                { "params", *progress } };
            receive(JSONValue(notification).encode());
        } else if (const JSONValue *seconds = action.find("sleep")) {
            // Returns now and resumes the loop with the remaining actions after the pause: 0.25 s
            // becomes 250 ms.
            m_wake.start(int(std::ceil(*seconds->number() * 1000.0)));
            return;
        }
    }
}

void ScriptedTransport::receive(const QByteArray &line)
{
    // Using the client's decoder means scripted output is parsed exactly as a line from the child
    // would be.
    IncomingMessage message = IncomingMessage::decode(line);
    if (message.kind == IncomingMessage::Kind::Progress) {
        // Posted with the resumptions, so that it reaches the handler before the reply behind it.
        if (m_progressHandler && message.progress) {
            // The QPointer drops any progress that arrives after the link is destroyed.
            post([transport = QPointer(this), handler = m_progressHandler, progress = *message.progress] {
                if (transport)
                    handler(progress);
            });
        }
    } else if (message.kind == IncomingMessage::Kind::Response && message.response.id) {
        const QString id = *message.response.id;
        if (message.response.error)
            m_pending.complete(id, RPCClientError::serverError(*message.response.error));
        else
            m_pending.complete(id, std::move(message.response));
    }
}
