/*
 * Adapts the backend view model to the shell's BackendControl interface, forwarding each call and
 * relaying its connection signal.
 */
#include "shell/BackendViewModelControl.h"

#include "backend/BackendViewModel.h"

namespace {

QCoro::Task<> unloadIgnoringErrors(BackendViewModel *backend)
{
    try {
        co_await backend->unloadModel();
    } catch (...) {
        // "Unload Model" reports nothing: a backend with nothing loaded or gone is fine.
    }
}

} // namespace

BackendViewModelControl::BackendViewModelControl(BackendViewModel &backend, QObject *parent)
    : BackendControl(parent), m_backend(backend)
{
    // Signal-to-signal relay: each isConnectedChanged of the model is re-emitted by this control.
    connect(&backend, &BackendViewModel::isConnectedChanged, this, &BackendControl::isConnectedChanged);
}

bool BackendViewModelControl::isConnected() const
{
    return m_backend.isConnected();
}

void BackendViewModelControl::start()
{
    m_backend.start();
}

void BackendViewModelControl::stop()
{
    m_backend.stop();
}

void BackendViewModelControl::unloadModel()
{
    // The returned task is not awaited, so this returns without waiting, and any exception is
    // caught inside the helper.
    unloadIgnoringErrors(&m_backend);
}
