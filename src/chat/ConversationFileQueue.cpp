/*
 * Reads and writes the sessions file on a single worker thread, keeping disk work off the caller's
 * thread, and reports results as signals delivered on this object's thread. save numbers each
 * snapshot, and a save is written only if it is still the newest when its turn comes, so a burst
 * of saves costs one write. An unreadable file is renamed aside before any save can replace it. If
 * that rename fails, every later save refuses to write. The destructor waits for queued work.
 */
#include "chat/ConversationFileQueue.h"

#include "backend/JSONValue.h"
#include "backend/Log.h"
#include "chat/ChatConversationFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

ConversationFileQueue::ConversationFileQueue(QString path, QObject *parent)
    : QObject(parent), m_path(std::move(path))
{
    m_worker.setObjectName(QStringLiteral("artwork.conversations.file"));
    // One thread runs the tasks in order, so a load finishes before a later save starts and writes
    // never overlap.
    m_worker.setMaxThreadCount(1);
}

ConversationFileQueue::~ConversationFileQueue()
{
    // Waiting here keeps queued worker tasks, which use this, from running after the object is
    // gone.
    finishPendingSaves();
}

void ConversationFileQueue::post(std::function<void()> onMainThread)
{
    // Delivered on this object's thread; dropped if it is gone by then.
    QMetaObject::invokeMethod(this, std::move(onMainThread), Qt::QueuedConnection);
}

void ConversationFileQueue::load()
{
    m_worker.start([this] {
        LoadResult result = readFile();
        post([this, result = std::move(result)] { emit loaded(result); });
    });
}

void ConversationFileQueue::save(QList<ChatConversation> snapshot)
{
    // The counter is read again on the worker, and a save that is no longer the latest is skipped.
    // For example, if saves 1, 2 and 3 are queued before any runs, 1 and 2 see 3 as the latest and
    // return, and only 3 writes.
    const quint64 number = ++m_latestSave;
    m_worker.start([this, number, snapshot = std::move(snapshot)] {
        if (number == m_latestSave.load())
            writeFile(snapshot);
    });
}

void ConversationFileQueue::finishPendingSaves()
{
    m_worker.waitForDone();
}

QString ConversationFileQueue::keptName(const QString &path, const QDateTime &now)
{
    // The UTC stamp is precise to the second, so two files kept within the same second share a
    // name and need the counter below.
    return path + QStringLiteral(".corrupt-") + now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

ConversationFileQueue::LoadResult ConversationFileQueue::readFile()
{
    LoadResult result;
    QDir().mkpath(QFileInfo(m_path).absolutePath()); // a failure shows when saving
    // A missing file is not an error: the default-built result is returned with no sessions.
    if (!QFileInfo::exists(m_path))
        return result;
    QFile file(m_path);
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw JSONError(file.errorString());
        const QByteArray text = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw JSONError(file.errorString());
        result.conversations = ChatConversationFile::decode(text);
        result.outcome = LoadResult::Outcome::Loaded;
        return result;
    } catch (const JSONError &error) {
        // The file is closed so the rename below is not made on an open file.
        file.close();
        result.outcome = LoadResult::Outcome::Unreadable;
        result.reason = error.description();
    }
    // Keep the file beside itself under a name no save uses, before any save can replace it.
    QString kept = keptName(m_path, QDateTime::currentDateTimeUtc());
    // An existing kept name gets a counter suffix starting at 2.
    for (int attempt = 2; QFileInfo::exists(kept); ++attempt)
        kept = keptName(m_path, QDateTime::currentDateTimeUtc()) + QStringLiteral("-%1").arg(attempt);
    if (QFile::rename(m_path, kept)) {
        result.keptPath = kept;
        appLog(QStringLiteral("[ChatStore] Could not read conversations (%1); kept the file as %2")
                   .arg(result.reason, kept));
    } else {
        // Set on the worker thread and read by later writeFile calls on the same single thread.
        m_keptAsideFailed = true;
        appLog(QStringLiteral("[ChatStore] Could not read conversations (%1) nor keep the file aside; "
                              "sessions will not be saved over it")
                   .arg(result.reason));
    }
    return result;
}

void ConversationFileQueue::writeFile(const QList<ChatConversation> &snapshot)
{
    QString error;
    // Once the bad file could not be kept aside, no save writes over it, and each attempt reports
    // saveFailed instead.
    if (m_keptAsideFailed) {
        error = QStringLiteral("the unreadable sessions file at %1 could not be kept aside").arg(m_path);
    } else {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly) || file.write(ChatConversationFile::encode(snapshot)) < 0
            || !file.commit())
            error = file.errorString();
    }
    if (error.isEmpty()) {
        // Signals are sent through post so that listeners receive them on this object's thread,
        // not on the worker.
        post([this] { emit saved(); });
        return;
    }
    appLog(QStringLiteral("[ChatStore] Failed to save conversations: ") + error);
    post([this, error] { emit saveFailed(error); });
}
