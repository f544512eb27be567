#pragma once

#include "backend/JSONValue.h"

#include <QObject>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class BackendViewModel;

// What the backend reports about the machine, kept fresh every 30 seconds while the System pane
// is on screen, and the pane's two backend actions. Any failure empties the information.
class SystemInfoModel : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultInterval{ 30000 };

    explicit SystemInfoModel(BackendViewModel &backend, std::chrono::milliseconds interval = defaultInterval,
        QObject *parent = nullptr);

    const std::optional<JSONObject> &systemInfo() const { return m_systemInfo; }

    // The pane appeared: fetch now, then at every interval until it disappears.
    void paneShown();
    void paneHidden();
    bool isRefreshingPeriodically() const { return m_timer.isActive(); }

    // One fetch (Refresh, Load System Info); the result replaces what is shown.
    QCoro::Task<> refresh();

    // Frees the image model's memory; errors are ignored.
    QCoro::Task<> unloadModel();
    // Stops the backend and starts it again.
    void reconnectBackend();

signals:
    void systemInfoChanged();

private:
    void setSystemInfo(std::optional<JSONObject> info);

    BackendViewModel &m_backend;
    std::optional<JSONObject> m_systemInfo;
    QTimer m_timer;
};
