/*
 * Keeps the backend's system information for the System pane. paneShown fetches at once and starts
 * the timer, each tick fetches again, and paneHidden stops the timer. Each fetch replaces the
 * stored object, and a failed fetch replaces it with nothing.
 */
#include "settings/SystemInfoModel.h"

#include "backend/BackendViewModel.h"

#include <QPointer>

SystemInfoModel::SystemInfoModel(
    BackendViewModel &backend, std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent), m_backend(backend)
{
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, [this] { refresh(); });
}

void SystemInfoModel::paneShown()
{
    refresh();
    m_timer.start();
}

void SystemInfoModel::paneHidden()
{
    m_timer.stop();
}

QCoro::Task<> SystemInfoModel::refresh()
{
    // The model may be destroyed while the fetch is awaited; the pointer is null then and the
    // result is dropped.
    QPointer self(this);
    std::optional<JSONObject> info;
    try {
        info = co_await m_backend.getSystemInfo();
    } catch (...) {
        // Not connected, timed out or refused: the pane offers Load System Info instead.
    }
    if (self)
        self->setSystemInfo(std::move(info));
}

void SystemInfoModel::setSystemInfo(std::optional<JSONObject> info)
{
    // No signal when the new result equals the old one.
    if (m_systemInfo == info)
        return;
    m_systemInfo = std::move(info);
    emit systemInfoChanged();
}

QCoro::Task<> SystemInfoModel::unloadModel()
{
    try {
        co_await m_backend.unloadModel();
    } catch (...) {
        // Nothing to show: unloading is a best-effort release of memory.
    }
}

void SystemInfoModel::reconnectBackend()
{
    m_backend.stop();
    m_backend.start();
}
