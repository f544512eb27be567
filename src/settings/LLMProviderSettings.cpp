/*
 * Reads, stores and deletes API keys in the system keyring through QtKeychain jobs, each wrapped
 * in a coroutine that yields a Reply. newJob builds a self-deleting job for the service and
 * account, run starts it and awaits its finished signal (with an optional time limit), and replyOf
 * and statusOf turn the job's error into a Status. A successful store or delete emits keyChanged.
 * backendEnvironment reads both known accounts under one shared deadline and files them under
 * environment variable names.
 */
#include "settings/LLMProviderSettings.h"

#include "backend/Log.h"

#include <QDeadlineTimer>

#include <QCoro/QCoroSignal>

#include <qt6keychain/keychain.h>

namespace {

using Reply = LLMProviderSettings::Reply;
using Status = Reply::Status;

// Folds QtKeychain's error codes into the five Reply statuses; CouldNotDeleteEntry and any code
// not listed become Failed.
Status statusOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return Status::Done;
    case QKeychain::EntryNotFound:
        return Status::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    // QtKeychain reports a Secret Service that does not answer (no session bus, no service on
    // it) as OtherError; the keyring's own refusals have codes of their own.
    case QKeychain::OtherError:
        return Status::NoKeyring;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return Status::Refused;
    case QKeychain::CouldNotDeleteEntry:
        return Status::Failed;
    }
    return Status::Failed;
}

template <typename JobType> JobType *newJob(const QString &service, const QString &account)
{
    // No parent: a job must outlive whoever started it, because the keyring's answer still
    // arrives for it; it deletes itself once finished.
    auto *job = new JobType(service);
    job->setKey(account);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    return job;
}

// The error text is copied only for a failure; NotFound counts as success, so it carries none.
Reply replyOf(const QKeychain::Job &job)
{
    Reply reply;
    reply.status = statusOf(job.error());
    if (!reply.succeeded())
        reply.error = job.errorString();
    return reply;
}

// Runs the job and waits for its end, or for the limit.
QCoro::Task<std::optional<Reply>> run(QKeychain::Job *job, std::chrono::milliseconds limit)
{
    auto finished = qCoro(job, &QKeychain::Job::finished, limit);
    job->start();
    const std::optional<QKeychain::Job *> done = co_await finished;
    // An empty result means the limit passed before the job emitted finished; the job itself is
    // left running and deletes itself when it ends.
    if (!done)
        co_return std::nullopt;
    Reply reply = replyOf(**done);
    // Only a successful read carries a value; writes and deletes leave it empty.
    if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(*done); read && reply.status == Status::Done)
        reply.value = read->textData();
    co_return reply;
}

// Used where a call waits for the job however long it takes; setAPIKey and deleteAPIKey
// dereference run's result on that basis.
constexpr std::chrono::milliseconds noLimit{ -1 };

} // namespace

// Adds a sentence for NoKeyring and Refused around the keyring's text; for the other statuses it
// returns that text as it is, which is empty for Done and NotFound because replyOf sets it only on
// failure.
QString LLMProviderSettings::Reply::problem() const
{
    switch (status) {
    case Status::NoKeyring:
        return QStringLiteral("no system keyring is available (%1)").arg(error);
    case Status::Refused:
        return QStringLiteral("the system keyring is locked or refused access (%1)").arg(error);
    case Status::Failed:
    case Status::Done:
    case Status::NotFound:
        break;
    }
    return error;
}

LLMProviderSettings::LLMProviderSettings(QString service, QObject *parent)
    : QObject(parent), m_service(std::move(service))
{
}

// Built on the first call, with no parent, and kept for the rest of the program.
LLMProviderSettings &LLMProviderSettings::shared()
{
    static auto *instance = new LLMProviderSettings(QString::fromLatin1(sharedService));
    return *instance;
}

QCoro::Task<Reply> LLMProviderSettings::getAPIKey(
    QString account, std::optional<std::chrono::milliseconds> limit)
{
    auto *job = newJob<QKeychain::ReadPasswordJob>(m_service, account);
    const std::optional<Reply> reply = co_await run(job, limit.value_or(noLimit));
    if (!reply)
        co_return Reply{ Status::Failed, QString(), QStringLiteral("The keyring did not answer in time.") };
    co_return *reply;
}

QCoro::Task<Reply> LLMProviderSettings::setAPIKey(QString account, QString value)
{
    // An empty value goes through deleteAPIKey, which emits keyChanged itself.
    if (value.isEmpty()) {
        Reply reply = co_await deleteAPIKey(account);
        co_return reply;
    }
    auto *job = newJob<QKeychain::WritePasswordJob>(m_service, account);
    job->setTextData(value);
    // The object may be destroyed while the job runs; the signal is emitted only if it still
    // exists.
    QPointer self(this);
    const Reply reply = *co_await run(job, noLimit);
    if (self && reply.status == Status::Done)
        emit self->keyChanged(account);
    co_return reply;
}

QCoro::Task<Reply> LLMProviderSettings::deleteAPIKey(QString account)
{
    auto *job = newJob<QKeychain::DeletePasswordJob>(m_service, account);
    QPointer self(this);
    Reply reply = *co_await run(job, noLimit);
    // Deleting an absent key therefore succeeds and still emits keyChanged.
    if (reply.status == Status::NotFound)
        reply.status = Status::Done; // nothing to delete is what was asked for
    if (self && reply.status == Status::Done)
        emit self->keyChanged(account);
    co_return reply;
}

// Any other account gets an empty name.
QString LLMProviderSettings::environmentVariable(const QString &account)
{
    if (account == QLatin1String(openRouterAccount))
        return QStringLiteral("OPENROUTER_API_KEY");
    if (account == QLatin1String(bflAccount))
        return QStringLiteral("BFL_API_KEY");
    return {};
}

QCoro::Task<QMap<QString, QString>> LLMProviderSettings::backendEnvironment(std::chrono::milliseconds limit)
{
    // One deadline covers both reads. With a 3000 ms limit and a first read taking 1000 ms, the
    // second read gets about 2000 ms. Clamping to 0 keeps a negative remainder away from run,
    // where -1 stands for no limit.
    const QDeadlineTimer deadline(limit);
    QMap<QString, QString> environment;
    for (const char *account : { openRouterAccount, bflAccount }) {
        const QString name = QString::fromLatin1(account);
        const auto remaining = std::chrono::milliseconds(qMax<qint64>(0, deadline.remainingTime()));
        const Reply reply = co_await getAPIKey(name, remaining);
        // A missing or empty key is left out without a log entry; only failures, timeouts
        // included, are logged.
        if (reply.status == Status::Done && !reply.value.isEmpty())
            environment.insert(environmentVariable(name), reply.value);
        else if (!reply.succeeded())
            appLog(QStringLiteral("[Keyring] %1 not read for the backend: %2").arg(name, reply.error));
    }
    co_return environment;
}
