#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <functional>

class QWidget;

// For the start-up benchmark: once the window is first exposed and painted, prints the time
// since the process entered main() and whether the backend had answered yet, then closes the
// window once the backend child has been launched (its launch waits for the keyring's keys), or
// after a few seconds.
class StartupProbe : public QObject {
    Q_OBJECT
public:
    StartupProbe(QWidget *window, QElapsedTimer sinceStart, std::function<bool()> backendConnected,
        std::function<bool()> backendLaunched, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void report();
    void closeOnceLaunched(int triesLeft);

    QWidget *m_window;
    QElapsedTimer m_sinceStart;
    std::function<bool()> m_backendConnected;
    std::function<bool()> m_backendLaunched;
    bool m_reported = false;
};
