#pragma once

#include <QObject>
#include <QSize>
#include <QString>

#include <deque>
#include <functional>

class BackendControl;
class PictaviaApp;
class QPixmap;
class QWidget;
class ToastManager;

// Renders what the user sees into PNG files: the main window on each tab once the backend has
// connected, then each screen's own states (queued by the functions in app/screenshots/), the
// connection popover, a toast and the shared pieces on their own. Then it closes the window,
// which ends the run. Steps run one after another, each after its delay.
class ScreenshotRunner : public QObject {
    Q_OBJECT
public:
    ScreenshotRunner(PictaviaApp &app, BackendControl &backend, ToastManager &toasts, QString directory,
        QObject *parent = nullptr);

    void start();

    // For the screens' scripts.
    void then(int delayMs, std::function<void()> action);
    // Holds the next steps until ready() is true (checked every 100 ms), or timeoutMs has passed.
    void waitUntil(std::function<bool()> ready, int timeoutMs);
    // The main window as the screen shows it, with its frame.
    void saveWindow(const QString &name);
    // A widget on its own (a sheet, a popup, a component).
    void saveWidget(const QString &name, QWidget *widget);
    // Resizes the main window's content (900 x 650 is its minimum); an empty size fills the screen.
    void resizeWindow(QSize contentSize);
    PictaviaApp &app() const { return m_app; }
    ToastManager &toasts() const { return m_toasts; }

private:
    struct Step {
        int delayMs;
        std::function<void()> action;
        std::function<bool()> ready; // set for a wait
    };

    void runNext();
    void poll(std::function<bool()> ready, int triesLeft);
    void waitForConnection(int triesLeft);
    void save(const QString &name, const QPixmap &pixmap);

    PictaviaApp &m_app;
    BackendControl &m_backend;
    ToastManager &m_toasts;
    QString m_directory;
    std::deque<Step> m_steps;
};
