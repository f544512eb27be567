/*
 * Posts desktop notifications over D-Bus and turns clicks on them back into the application's own
 * numbers. send hands out a number at once and calls Notify asynchronously; when the reply brings
 * the server's id, the pair is stored in m_numbers. ActionInvoked signals look that id up to emit
 * activated, and NotificationClosed drops the entry.
 */
#include "platform/DesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QUrl>
#include <QVariantMap>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
const QString defaultAction = QStringLiteral("default");
const QString appId = QStringLiteral("com.zorbel.Pictavia");

} // namespace

DesktopNotifications::DesktopNotifications(QDBusConnection bus, QObject *parent) : QObject(parent), m_bus(bus)
{
    // From any sender: the server may start (by activation) after we subscribe.
    m_bus.connect(QString(), path, interface, QStringLiteral("ActionInvoked"), this,
        SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(
        QString(), path, interface, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
}

quint64 DesktopNotifications::send(const Notification &notification)
{
    // Numbers count up from 1 per instance and are returned before the server has answered.
    const quint64 number = m_nextNumber++;
    QVariantMap hints{ { QStringLiteral("desktop-entry"), appId } };
    if (!notification.imagePath.isEmpty())
        hints.insert(QStringLiteral("image-path"),
            QString::fromUtf8(QUrl::fromLocalFile(notification.imagePath).toEncoded()));
    // Arguments follow Notify's order: application name, replaces id 0 for a new notification,
    // icon, summary, body, actions as id and label pairs, hints, and -1 for the server's default
    // timeout.
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // Servers that understand markup would read "<" and "&" in a prompt as tags.
    call << QStringLiteral("Pictavia") << uint(0) << appId << notification.summary
         << notification.body.toHtmlEscaped() << QStringList{ defaultAction, QStringLiteral("Show") } << hints
         << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, number](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        const QDBusPendingReply<uint> reply = *done;
        // Until this reply arrives the server's id is unknown, so a click that comes earlier is
        // not reported; a failed call leaves no entry at all.
        if (!reply.isError())
            m_numbers.insert(reply.value(), number);
    });
    return number;
}

void DesktopNotifications::onActionInvoked(uint serverId, const QString &action)
{
    const auto found = m_numbers.constFind(serverId);
    // Only the default action, a click on the notification itself, of a notification this instance
    // sent is reported.
    if (found == m_numbers.constEnd() || action != defaultAction)
        return;
    emit activated(*found);
}

void DesktopNotifications::onClosed(uint serverId, uint)
{
    m_numbers.remove(serverId);
}
