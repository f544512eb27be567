#pragma once

#include "chat/ChatModels.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>

// The serial queue "artwork.conversations.file": the first load and every save of the sessions
// file run on one worker thread, one at a time, in the order they were asked for. A save whose
// snapshot a later save replaces before it starts is skipped, so the file always ends up holding
// the latest snapshot. Results come back on the main thread.
class ConversationFileQueue : public QObject {
    Q_OBJECT

public:
    struct LoadResult {
        enum class Outcome {
            Missing, // no file: nothing to load
            Loaded,
            Unreadable, // read or decoded badly: the file was kept aside (or could not be)
        };
        Outcome outcome = Outcome::Missing;
        QList<ChatConversation> conversations;
        QString reason; // why it was unreadable
        QString keptPath; // where the unreadable file now is; empty when it could not be moved
    };

    explicit ConversationFileQueue(QString path, QObject *parent = nullptr);
    // Finishes every save asked for.
    ~ConversationFileQueue() override;

    QString path() const { return m_path; }

    // Reads and decodes the file; the answer arrives as loaded(). An unreadable file is renamed
    // to "<name>.corrupt-<UTC time>" beside itself, so no later save writes over it.
    void load();
    // Writes the snapshot whole and atomically. Failures arrive as saveFailed().
    void save(QList<ChatConversation> snapshot);
    // Blocks until every save asked for has been written: for the end of the process.
    void finishPendingSaves();

    // The name an unreadable file is kept under, for a time.
    static QString keptName(const QString &path, const QDateTime &now);

signals:
    void loaded(const ConversationFileQueue::LoadResult &result);
    void saved();
    void saveFailed(const QString &error);

private:
    LoadResult readFile();
    void writeFile(const QList<ChatConversation> &snapshot);
    void post(std::function<void()> onMainThread);

    QString m_path;
    QThreadPool m_worker;
    std::atomic<quint64> m_latestSave{ 0 };
    bool m_keptAsideFailed = false; // worker thread only
};
