#pragma once

// Helpers for tests that run against the fresh keyring of scripts/with-keyring.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <signal.h>

namespace KeyringTest {

// The keyring items QtKeychain keeps for this service and account.
inline int storedItemCount(const QString &service, const QString &account)
{
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QDBusMessage search = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
        QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
        QStringLiteral("SearchItems"));
    const QMap<QString, QString> attributes{ { QStringLiteral("user"), account },
        { QStringLiteral("server"), service } };
    search << QVariant::fromValue(attributes);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(search);
    int count = 0;
    for (const QVariant &paths : reply.arguments())
        count += int(qdbus_cast<QList<QDBusObjectPath>>(paths).size());
    return reply.type() == QDBusMessage::ReplyMessage ? count : -1;
}

// Files under the folder whose bytes contain the text.
inline QStringList filesHolding(const QString &folder, const QByteArray &text)
{
    QStringList holding;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            holding << file.fileName();
    }
    return holding;
}

// Stops the keyring daemon until resumed: a keyring that does not answer.
class PausedKeyring {
public:
    PausedKeyring()
        : m_pid(
            QDBusConnection::sessionBus().interface()->servicePid(QStringLiteral("org.freedesktop.secrets")))
    {
        if (m_pid)
            ::kill(pid_t(m_pid), SIGSTOP);
    }
    ~PausedKeyring() { resume(); }
    bool isPaused() const { return m_pid != 0; }
    void resume()
    {
        if (m_pid)
            ::kill(pid_t(m_pid), SIGCONT);
        m_pid = 0;
    }

private:
    uint m_pid;
};

} // namespace KeyringTest
