/*
 * Scripts a fake backend child through files in a temporary directory and reads back what the
 * child wrote there. Rules and start-up actions collect in two JSON arrays until writeScript()
 * writes them to script.json. environment() writes the script first and then returns variables
 * naming the script and the record files, so rules must be added before it or exportEnvironment()
 * is called. The readers parse received.jsonl, environment.json and starts.txt. LogCapture routes
 * the app log sink into a mutex-guarded list for as long as it lives.
 */
#include "support/FakeBackend.h"

#include "backend/Log.h"

#include <QFile>
#include <QMutex>

FakeBackend::FakeBackend() = default;

void FakeBackend::addRule(const QString &method, const JSONArray &actions, bool repeat)
{
    // Rules are kept in the order added and written unchanged into the script, so the matching is
    // done by the child.
    m_rules.emplace_back(JSONObject{ { "method", method }, { "actions", actions }, { "repeat", repeat } });
}

void FakeBackend::addReply(const QString &method, const JSONValue &result)
{
    addRule(method, { JSONObject{ { "reply", JSONObject{ { "result", result } } } } });
}

void FakeBackend::addError(const QString &method, qint64 code, const QString &message)
{
    // The code is converted to double, the numeric type these JSON objects are built from here.
    addRule(method,
        { JSONObject{ { "reply",
            JSONObject{ { "error", JSONObject{ { "code", double(code) }, { "message", message } } } } } } });
}

QString FakeBackend::projectRoot() const
{
    return QStringLiteral(PICTAVIA_FAKE_BACKEND_DIR);
}

QString FakeBackend::pythonPath() const
{
    return projectRoot() + QStringLiteral("/.venv/bin/python");
}

void FakeBackend::writeScript() const
{
    QFile file(m_dir.filePath("script.json"));
    // A script that cannot be written aborts the whole test run at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the fake backend's script");
    const JSONValue script = JSONObject{ { "on_start", m_onStart }, { "rules", m_rules } };
    file.write(script.encode());
}

QMap<QString, QString> FakeBackend::environment() const
{
    // Writing here means the file on disk matches every rule added so far whenever this
    // environment is handed to a child.
    writeScript();
    return { { "PYTHONPATH", projectRoot() + QStringLiteral("/src") },
        { "FAKE_BACKEND_SCRIPT", m_dir.filePath("script.json") },
        { "FAKE_BACKEND_RECORD", m_dir.filePath("received.jsonl") },
        { "FAKE_BACKEND_ENV", m_dir.filePath("environment.json") },
        { "FAKE_BACKEND_STARTS", m_dir.filePath("starts.txt") } };
}

QByteArray FakeBackend::receivedBytes() const
{
    QFile file(m_dir.filePath("received.jsonl"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<JSONValue> FakeBackend::receivedRequests() const
{
    QList<JSONValue> requests;
    // Each record line is one JSON request. Empty pieces, such as the one after the final newline,
    // are skipped.
    for (const QByteArray &line : receivedBytes().split('\n')) {
        if (!line.isEmpty())
            requests.append(JSONValue::decode(line));
    }
    return requests;
}

QStringList FakeBackend::receivedMethods() const
{
    QStringList methods;
    // Every recorded request must be an object with a string "method", because the lookups are
    // dereferenced unchecked.
    for (const JSONValue &request : receivedRequests())
        methods.append(*request.object()->find("method")->string());
    return methods;
}

JSONObject FakeBackend::childEnvironment() const
{
    QFile file(m_dir.filePath("environment.json"));
    // An empty object when the child never wrote its environment.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return *JSONValue::decode(file.readAll()).object();
}

int FakeBackend::startCount() const
{
    QFile file(m_dir.filePath("starts.txt"));
    // Counts newline characters in the file. A missing file gives 0.
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

struct LogCapture::State {
    QMutex mutex;
    QStringList entries;
};

LogCapture::LogCapture() : m_state(std::make_shared<State>())
{
    // The lambda holds its own shared_ptr to the state, so the list and mutex outlive this object
    // for as long as the sink keeps the lambda.
    setAppLogSink([state = m_state](const QString &entry) {
        QMutexLocker lock(&state->mutex);
        state->entries.append(entry);
    });
}

LogCapture::~LogCapture()
{
    // Clearing the sink stops captures once this object goes away.
    setAppLogSink({});
}

QStringList LogCapture::entries() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->entries;
}

void FakeBackend::exportEnvironment() const
{
    const QMap<QString, QString> variables = environment();
    for (auto it = variables.begin(); it != variables.end(); ++it) {
        if (it.key() != QLatin1String("PYTHONPATH"))
            qputenv(it.key().toUtf8(), it.value().toUtf8());
    }
}
