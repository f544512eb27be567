#pragma once

#include "backend/PendingRequests.h"
#include "backend/RPCTransport.h"
#include "support/ScriptedChannel.h"

#include <QTimer>

#include <coroutine>
#include <deque>
#include <memory>

// One link opened on a ScriptedChannel: the backend's side plays the script, the client's side
// keeps the table of waiting requests and their deadlines as JSONRPCClient does.
class ScriptedTransport : public RPCTransport {
public:
    explicit ScriptedTransport(std::shared_ptr<ScriptedChannel::Script> script, QObject *parent = nullptr);
    ~ScriptedTransport() override;

    // Opens once, as a client opens its one child; a start after a stop throws.
    void start() override;
    void stop() override;
    bool isRunning() const override { return m_isRunning; }
    QCoro::Task<RPCResponse> send(
        const QString &method, std::optional<JSONValue> params, double timeoutSeconds) override;
    void setProgressHandler(ProgressHandler handler) override { m_progressHandler = std::move(handler); }

private:
    struct RequestState {
        std::coroutine_handle<> waiter;
        std::optional<PendingRequests::Outcome> outcome;
    };
    struct RequestAwaiter;
    struct Request {
        QString id;
        QString method;
        JSONValue params;
    };

    void enqueue(Request request, double timeoutSeconds, std::shared_ptr<RequestState> state);
    // The backend's side: answers the waiting requests in order until none is left or it sleeps.
    void answer();
    // The client's side: one line of the backend's output.
    void receive(const QByteArray &line);

    std::shared_ptr<ScriptedChannel::Script> m_script;
    ProgressHandler m_progressHandler;
    bool m_isRunning = false;
    bool m_wasStarted = false;

    PendingRequests m_pending;

    std::deque<Request> m_inbox;
    std::deque<JSONValue> m_actions; // left for the request being answered
    QString m_answering;
    QTimer m_wake; // active while the backend sleeps or is about to answer
};
