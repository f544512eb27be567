/*
 * Lets one instance own the session bus name and export the Application interface through an
 * adaptor, while later launches call forward to turn their request into method calls on that
 * interface. registerPrimary must succeed for an instance to serve calls. The destructor undoes
 * both registrations only when it did.
 */
#include "platform/ApplicationService.h"

#include "platform/CommandLine.h"
#include "platform/FreedesktopApplicationAdaptor.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

ApplicationService::ApplicationService(QDBusConnection connection, QObject *parent)
    : QObject(parent), m_connection(std::move(connection))
{
    // The adaptor is a child of this object; registerObject with ExportAdaptors is what puts it on
    // the bus.
    new FreedesktopApplicationAdaptor(this);
}

ApplicationService::~ApplicationService()
{
    if (m_registered) {
        m_connection.unregisterService(QLatin1String(serviceName));
        m_connection.unregisterObject(QLatin1String(objectPath));
    }
}

bool ApplicationService::registerPrimary()
{
    if (!m_connection.isConnected())
        return false;
    // The object first, so a call that arrives the moment the name is ours finds it.
    if (!m_connection.registerObject(QLatin1String(objectPath), this, QDBusConnection::ExportAdaptors))
        return false;
    QDBusConnectionInterface *bus = m_connection.interface();
    const auto reply = bus->registerService(QLatin1String(serviceName),
        QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    // With DontQueueService, any answer other than ServiceRegistered means the name is taken or
    // the call failed; the object is unregistered so nothing stays exported.
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        m_connection.unregisterObject(QLatin1String(objectPath));
        return false;
    }
    m_registered = true;
    return true;
}

QList<QDBusPendingCall> ApplicationService::forward(
    const QDBusConnection &connection, const LaunchRequest &request)
{
    // Each call goes to the fixed name, path and interface, with a 10 second reply timeout.
    const auto call = [&](const QString &method, const QVariantList &arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QLatin1String(serviceName), QLatin1String(objectPath), QLatin1String(interfaceName), method);
        message.setArguments(arguments);
        return connection.asyncCall(message, 10 * 1000);
    };
    // An empty platform-data map goes with every call.
    const QVariantMap platformData;
    QList<QDBusPendingCall> calls;
    if (!request.files.isEmpty()) {
        QStringList uris;
        for (const QUrl &url : request.files)
            uris << url.toString(QUrl::FullyEncoded);
        calls << call(QStringLiteral("Open"), { uris, platformData });
    }
    if (!request.action.isEmpty())
        calls << call(QStringLiteral("ActivateAction"),
            { request.action, QVariant::fromValue(QVariantList()), platformData });
    // Activate is sent only when there are no files and no action; with both, two calls go out,
    // Open first.
    if (calls.isEmpty())
        calls << call(QStringLiteral("Activate"), { platformData });
    return calls;
}
