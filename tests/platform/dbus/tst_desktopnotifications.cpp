// Desktop notifications against a stand-in notification server on a private bus: what is sent,
// and a click on one coming back.

#include "platform/DesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

// Stands in for the desktop's notification server; numbers its notifications from 7.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Received {
        QString appName, appIcon, summary, body;
        QStringList actions;
        QVariantMap hints;
    };
    QList<Received> received;
    uint nextId = 7;

public slots:
    Q_SCRIPTABLE uint Notify(const QString &appName, uint replacesId, const QString &appIcon,
        const QString &summary, const QString &body, const QStringList &actions, const QVariantMap &hints,
        int expireTimeout)
    {
        received.append({ appName, appIcon, summary, body, actions, hints });
        return nextId++;
    }
};

class DesktopNotificationsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sendsAndHearsTheClick();
    void withoutAServerNothingFails();

private:
    void emitSignal(const QString &name, const QList<QVariant> &arguments);

    QDBusConnection m_server = QDBusConnection(QString());
    FakeNotificationServer m_fake;
};

void DesktopNotificationsTest::initTestCase()
{
    m_server = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-server"));
    QVERIFY(m_server.isConnected());
}

void DesktopNotificationsTest::emitSignal(const QString &name, const QList<QVariant> &arguments)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), name);
    signal.setArguments(arguments);
    QVERIFY(m_server.send(signal));
}

void DesktopNotificationsTest::sendsAndHearsTheClick()
{
    QVERIFY(m_server.registerObject(
        QStringLiteral("/org/freedesktop/Notifications"), &m_fake, QDBusConnection::ExportScriptableSlots));
    QVERIFY(m_server.registerService(QStringLiteral("org.freedesktop.Notifications")));

    DesktopNotifications notifications(QDBusConnection::sessionBus());
    QSignalSpy activated(&notifications, &DesktopNotifications::activated);
    const quint64 first = notifications.send({ QStringLiteral("Image ready"),
        QStringLiteral("rain <on> neon & chrome"), QStringLiteral("/tmp/a b.png") });
    const quint64 second
        = notifications.send({ QStringLiteral("Generation failed"), QStringLiteral("boom"), {} });
    QVERIFY(first != second);
    QTRY_COMPARE(m_fake.received.size(), 2);
    const FakeNotificationServer::Received &sent = m_fake.received[0];
    QCOMPARE(sent.appName, QStringLiteral("Pictavia"));
    QCOMPARE(sent.appIcon, QStringLiteral("com.zorbel.Pictavia"));
    QCOMPARE(sent.summary, QStringLiteral("Image ready"));
    QCOMPARE(sent.body, QStringLiteral("rain &lt;on&gt; neon &amp; chrome"));
    QCOMPARE(sent.actions, (QStringList{ "default", "Show" }));
    QCOMPARE(
        sent.hints.value(QStringLiteral("image-path")).toString(), QStringLiteral("file:///tmp/a%20b.png"));
    QCOMPARE(
        sent.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("com.zorbel.Pictavia"));
    QVERIFY(!m_fake.received[1].hints.contains(QStringLiteral("image-path")));
    QTest::qWait(50); // the replies carrying the server's ids

    emitSignal(QStringLiteral("ActionInvoked"), { uint(8), QStringLiteral("default") });
    QTRY_COMPARE(activated.size(), 1);
    QCOMPARE(activated[0][0].value<quint64>(), second);

    // Another application's notification, another action, or one already closed: nothing.
    emitSignal(QStringLiteral("ActionInvoked"), { uint(99), QStringLiteral("default") });
    emitSignal(QStringLiteral("ActionInvoked"), { uint(7), QStringLiteral("Show") });
    emitSignal(QStringLiteral("NotificationClosed"), { uint(7), uint(2) });
    emitSignal(QStringLiteral("ActionInvoked"), { uint(7), QStringLiteral("default") });
    QTest::qWait(100);
    QCOMPARE(activated.size(), 1);

    m_server.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    m_server.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
}

void DesktopNotificationsTest::withoutAServerNothingFails()
{
    DesktopNotifications notifications(QDBusConnection::sessionBus());
    QSignalSpy activated(&notifications, &DesktopNotifications::activated);
    notifications.send({ QStringLiteral("Image ready"), QStringLiteral("x"), {} });
    QTest::qWait(100);
    QCOMPARE(activated.size(), 0);
}

QTEST_GUILESS_MAIN(DesktopNotificationsTest)
#include "tst_desktopnotifications.moc"
