#pragma once

// Fixtures shared by the chat tests: sessions files, a clock that ticks once per reading, and a
// store that has finished its first load.

#include "chat/ChatConversationStore.h"

#include <QDateTime>
#include <QFile>
#include <QTest>

#include <memory>

namespace ChatTest {

inline const QDateTime epoch = QDateTime::fromString(QStringLiteral("2025-03-14T09:00:00Z"), Qt::ISODate);

// Each reading is one second after the last, so times differ and survive a save to the second.
struct SteppingClock {
    std::shared_ptr<qint64> seconds = std::make_shared<qint64>(0);
    QDateTime operator()() const { return epoch.addSecs((*seconds)++); }
};

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

inline std::unique_ptr<ChatConversationStore> loadedStore(const QString &path)
{
    auto store = std::make_unique<ChatConversationStore>(path);
    store->setClock(SteppingClock());
    [&] { QTRY_VERIFY(store->isLoaded()); }();
    return store;
}

// A session in the file's own words: id, title, updatedAt and its messages' JSON.
inline QByteArray sessionJSON(const QString &id, const QString &title, const QString &updatedAt,
    const QByteArray &messages = "[]", const QByteArray &extra = R"(, "agentId": "palettor")")
{
    return QStringLiteral(
               R"({"id": "%1", "title": "%2", "createdAt": "2025-03-14T08:00:00Z", "updatedAt": "%3",
  "messages": )")
               .arg(id, title, updatedAt)
               .toUtf8()
        + messages + extra + "}";
}

} // namespace ChatTest
