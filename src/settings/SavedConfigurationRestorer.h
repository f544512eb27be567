#pragma once

#include <QObject>

#include <QCoro/QCoroTask>

class BackendViewModel;

// A backend keeps its configuration in memory only, so each time it connects (at launch, after
// Reconnect) the choices the user applied are sent again: the chat provider and its settings,
// and the image backend with its remote address. What was never applied is not sent, so the
// backend's own defaults and its .env file still count. The API keys reach the backend through
// its environment, not from here.
class SavedConfigurationRestorer : public QObject {
    Q_OBJECT
public:
    explicit SavedConfigurationRestorer(BackendViewModel &backend, QObject *parent = nullptr);

    QCoro::Task<> restore();

private:
    BackendViewModel &m_backend;
};
