#pragma once

#include "backend/BackendViewModel.h"
#include "backend/JSONValue.h"
#include "backend/RPCTransport.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// An in-process stand-in for the backend link, for store and screen tests that only need
// scripted replies: a BackendViewModel attached to it talks to it instead of a child process.
//
// It answers as the scripted fake backend does, one request at a time and in order. Each request
// takes the first unused rule for its method (or "*"); with no rule it gets
// {"result": {"method": ..., "params": ...}} ("list_models" gets an empty list). Actions:
//   {"reply": {"result": ...}} / {"reply": {"error": {"code": ..., "message": ..., "data": ...}}}
//   {"progress": {"stage": ..., "percent": ..., "message": ...}}  a progress notification
//   {"sleep": s}  a pause: the requests behind this one wait for it
// A rule without a reply leaves its request unanswered until it times out or the link stops.
// What comes back is read as the client reads a line of the child's output, and reaches the
// caller from the event loop, never inside send(). Output-level actions (raw bytes, chunks,
// standard error, exits) need the child process: use FakeBackend for them.
class ScriptedChannel {
public:
    // The script and the record, shared by every link opened on the channel: rules used on one
    // link stay used after a reconnect.
    struct Script {
        struct Rule {
            QString method;
            JSONArray actions;
            bool repeat = false;
            bool used = false;
        };
        std::vector<Rule> rules;
        QList<JSONValue> received;
        double timeoutScale = 1;

        // The actions that answer one request, by the rules above.
        JSONArray actionsFor(const QString &method, const JSONValue &params);
    };

    ScriptedChannel();

    // One rule per call, taken in order.
    void addRule(const QString &method, const JSONArray &actions, bool repeat = false);
    void addReply(const QString &method, const JSONValue &result);
    void addError(const QString &method, qint64 code, const QString &message,
        std::optional<JSONObject> data = std::nullopt);
    // Time is a seam: each request's timeout is multiplied by this, so that a test sees a 10 s
    // timeout pass in 10 ms with 0.001.
    void setTimeoutScale(double scale) { m_script->timeoutScale = scale; }

    // The model's start() opens a new link on this channel instead of launching the backend.
    void attach(BackendViewModel &model) const;
    std::unique_ptr<RPCTransport> open() const;

    // Every request sent, as the backend would read it, in the order sent.
    QList<JSONValue> receivedRequests() const { return m_script->received; }
    QStringList receivedMethods() const;

private:
    std::shared_ptr<Script> m_script;
};
