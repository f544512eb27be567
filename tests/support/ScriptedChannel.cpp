/*
 * Builds the script for in-process scripted links and hands out transports that play it. Rules are
 * checked as they are added, so a malformed action aborts the run at once. The rules, their used
 * flags and the record of received requests live in one Script. Every ScriptedTransport opened
 * from the channel shares that Script and calls actionsFor once per request. attach() installs a
 * factory, so the model opens a new such link on each start.
 */
#include "support/ScriptedChannel.h"

#include "support/ScriptedTransport.h"

#include <QtGlobal>

namespace {

// Fails the test run at once for a script the channel cannot play, rather than leaving a
// request unanswered.
void checkAction(const JSONValue &action)
{
    const JSONObject *object = action.object();
    // An action like {"reply": ..., "sleep": 1} is rejected, because the single key picks the kind
    // of action.
    if (!object || object->size() != 1)
        qFatal("ScriptedChannel: an action is an object with one key");
    const auto &[key, value] = *object->begin();
    if (key == QLatin1String("reply")) {
        const JSONObject *reply = value.object();
        if (!reply || (!reply->contains("result") && !reply->contains("error")))
            qFatal("ScriptedChannel: a reply holds a result or an error");
        if (const JSONValue *error = reply->find("error")) {
            try {
                // Parsing the error with the client's own payload type makes a bad code or message
                // fail here, not in the middle of a test.
                RPCErrorPayload::fromJSON(*error);
            } catch (const JSONError &fault) {
                qFatal("ScriptedChannel: %s", qPrintable(fault.description()));
            }
        }
    } else if (key == QLatin1String("progress")) {
        try {
            ArtworkProgress::fromJSON(value);
        } catch (const JSONError &fault) {
            qFatal("ScriptedChannel: %s", qPrintable(fault.description()));
        }
    } else if (key == QLatin1String("sleep")) {
        // Negative or non-numeric sleeps are refused; zero is allowed.
        if (!value.number() || *value.number() < 0)
            qFatal("ScriptedChannel: a sleep is a number of seconds");
    } else {
        qFatal("ScriptedChannel: the action \"%s\" needs the child process (FakeBackend)", qPrintable(key));
    }
}

} // namespace

JSONArray ScriptedChannel::Script::actionsFor(const QString &method, const JSONValue &params)
{
    for (Rule &rule : rules) {
        // The first match in insertion order wins. "*" catches any method, but only when no
        // earlier rule matched first.
        if (rule.used || (rule.method != method && rule.method != QLatin1String("*")))
            continue;
        // A repeating rule is never marked used, so it keeps answering, while a one-shot rule is
        // spent.
        rule.used = !rule.repeat;
        return rule.actions;
    }
    // The default reply echoes the method and params so tests can see what was sent, except that
    // list_models gets an empty array.
    const JSONValue echo = method == QLatin1String("list_models")
        ? JSONValue(JSONArray{})
        : JSONValue(JSONObject{ { "method", method }, { "params", params } });
    return { JSONObject{ { "reply", JSONObject{ { "result", echo } } } } };
}

ScriptedChannel::ScriptedChannel() : m_script(std::make_shared<Script>()) { }

void ScriptedChannel::addRule(const QString &method, const JSONArray &actions, bool repeat)
{
    for (const JSONValue &action : actions)
        checkAction(action);
    m_script->rules.push_back({ method, actions, repeat });
}

void ScriptedChannel::addReply(const QString &method, const JSONValue &result)
{
    addRule(method, { JSONObject{ { "reply", JSONObject{ { "result", result } } } } });
}

void ScriptedChannel::addError(
    const QString &method, qint64 code, const QString &message, std::optional<JSONObject> data)
{
    JSONObject error{ { "code", double(code) }, { "message", message } };
    if (data)
        error.insert("data", *data);
    addRule(method, { JSONObject{ { "reply", JSONObject{ { "error", error } } } } });
}

void ScriptedChannel::attach(BackendViewModel &model) const
{
    // The factory captures the shared script rather than this channel, and every link it opens
    // plays that same script.
    model.setTransportFactory([script = m_script] { return std::make_unique<ScriptedTransport>(script); });
}

std::unique_ptr<RPCTransport> ScriptedChannel::open() const
{
    return std::make_unique<ScriptedTransport>(m_script);
}

QStringList ScriptedChannel::receivedMethods() const
{
    QStringList methods;
    for (const JSONValue &request : m_script->received)
        methods.append(*request.object()->find("method")->string());
    return methods;
}
