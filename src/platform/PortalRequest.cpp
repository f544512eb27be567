/*
 * Tracks one portal Request object: the constructor subscribes to the Response signal at the
 * handle predicted from the bus's unique name and a random token, follow moves that subscription,
 * and the first Response, or destruction, ends it.
 */
#include "platform/PortalRequest.h"

#include <QUuid>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

} // namespace

PortalRequest::PortalRequest(QDBusConnection connection, QObject *parent)
    : QObject(parent), m_connection(std::move(connection)),
      m_token(QStringLiteral("pictavia_") + QUuid::createUuid().toString(QUuid::Id128))
{
    // ":1.42" becomes "1_42" in the handle path.
    QString sender = m_connection.baseService();
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    subscribe(QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, m_token));
}

PortalRequest::~PortalRequest()
{
    unsubscribe();
}

void PortalRequest::follow(const QString &handle)
{
    // Nothing to move when the portal's handle matches the predicted one.
    if (handle == m_handle)
        return;
    unsubscribe();
    subscribe(handle);
}

bool PortalRequest::subscribe(const QString &handle)
{
    m_handle = handle;
    return m_connection.connect(portalService, handle, requestInterface, QStringLiteral("Response"), this,
        SLOT(onResponse(uint, QVariantMap)));
}

void PortalRequest::unsubscribe()
{
    if (m_handle.isEmpty())
        return;
    m_connection.disconnect(portalService, m_handle, requestInterface, QStringLiteral("Response"), this,
        SLOT(onResponse(uint, QVariantMap)));
    m_handle.clear();
}

void PortalRequest::onResponse(uint response, const QVariantMap &results)
{
    // Unsubscribing first means a second Response on the same handle is not emitted again.
    unsubscribe();
    emit responded(response, results);
}
