#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

// Notifications on the desktop (org.freedesktop.Notifications): sent without waiting for the
// notification server, and a click on one reported back, so the application can show what it
// announced. Without a server nothing is shown and nothing fails.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    struct Notification {
        QString summary;
        QString body; // plain text
        QString imagePath; // a picture shown beside the text; may be empty
    };

    explicit DesktopNotifications(QDBusConnection bus, QObject *parent = nullptr);

    // Returns this notification's number, which activated() reports when it is clicked.
    quint64 send(const Notification &notification);

signals:
    void activated(quint64 number);

private slots:
    void onActionInvoked(uint serverId, const QString &action);
    void onClosed(uint serverId, uint reason);

private:
    QDBusConnection m_bus;
    quint64 m_nextNumber = 1;
    QHash<uint, quint64> m_numbers; // the server's id of each notification on screen
};
