/*
 * Holds the backend's report on its MCP server and puts the client configuration on the clipboard.
 * load asks the backend and emits statusChanged. copyConfiguration sets the copied flag and
 * schedules its reset through setConfigCopied, which signals only on a real change.
 */
#include "settings/MCPStatusModel.h"

#include "backend/BackendViewModel.h"
#include "settings/MCPConfigSnippet.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

MCPStatusModel::MCPStatusModel(
    BackendViewModel &backend, std::chrono::milliseconds copiedDuration, QObject *parent)
    : QObject(parent), m_backend(backend), m_copiedDuration(copiedDuration)
{
}

QString MCPStatusModel::configSnippet() const
{
    return MCPConfigSnippet::text(m_binaryPath);
}

QCoro::Task<> MCPStatusModel::load()
{
    QPointer self(this);
    std::optional<MCPStatus> status;
    try {
        status = co_await m_backend.getMCPStatus();
    } catch (...) {
        // Reads as not installed; the path known before stays.
    }
    // The model may have been destroyed during the request; in that case no member is touched.
    if (!self)
        co_return;
    // A failed request turns available into false, not back into nothing.
    self->m_available = status && status->available;
    if (status)
        self->m_binaryPath = status->binaryPath;
    emit self->statusChanged();
}

void MCPStatusModel::copyConfiguration()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(configSnippet());
    setConfigCopied(true);
    // Every copy starts its own timer. With the 2000 ms default, copies at 0 and 1500 ms both
    // reset the flag at 2000 ms, so "Copied!" clears 500 ms after the second copy.
    QTimer::singleShot(m_copiedDuration, this, [this] { setConfigCopied(false); });
}

void MCPStatusModel::setConfigCopied(bool copied)
{
    if (m_configCopied == copied)
        return;
    m_configCopied = copied;
    emit configCopiedChanged(copied);
}
