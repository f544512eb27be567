/*
 * Owns the main window and ties start-up, sheets, desktop requests and shut-down together.
 * Construction builds the content view and window and wires menu commands to the hooks. The first
 * show of the content view sets m_shown, which releases the queued work: the backend start, the
 * delayed raise and update check, pending sheets and buffered launch requests. App-level sheets
 * are shown one at a time, by priority, through SheetPresenter; each close clears its own flag and
 * queues the next. Closing the window sends the registered last requests and stops the backend
 * once they are answered or the deadline passes, holding the event loop open until then.
 */
#include "shell/ui/PictaviaApp.h"

#include "kit/SheetPresenter.h"
#include "kit/Theme.h"
#include "platform/ApplicationService.h"
#include "shell/AppNotifier.h"
#include "shell/BackendControl.h"
#include "shell/Preferences.h"
#include "shell/Tabs.h"
#include "shell/ToastManager.h"
#include "shell/ui/ContentView.h"
#include "shell/ui/MainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCoro/QCoroFuture>
#include <QDialog>
#include <QEventLoopLocker>
#include <QMessageBox>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

#include "BuildConfig.h"

namespace {

constexpr QSize helpMinimumSize{ 700, 500 };

// Runs detached from its caller: awaits the import future, then reports the result through the
// notifier or a toast. The app is held by QPointer because it may be destroyed while the import
// runs.
QCoro::Task<> runImport(QPointer<PictaviaApp> app, QFuture<ImageImporter::Outcome> import,
    AppNotifier *notifier, ToastManager *toasts)
{
    ImageImporter::Outcome outcome;
    try {
        outcome = co_await import;
    } catch (const std::exception &error) {
        // A failing future becomes an outcome with only error text, so it is reported like any
        // other import error.
        outcome.error = QString::fromUtf8(error.what());
    }
    // If the app is gone, nothing is reported, and the notifier and toasts pointers are not
    // touched.
    if (!app)
        co_return;
    // A path takes precedence: an outcome with both a path and an error opens the image and shows
    // no toast.
    if (!outcome.path.isEmpty())
        emit notifier->openImageAsSource(outcome.path);
    else if (!outcome.error.isEmpty())
        toasts->show(outcome.error, ToastStyle::Error);
    // Emitted for every outcome that reaches this point, including one with neither a path nor an
    // error.
    emit app->importFinished(outcome);
}

} // namespace

PictaviaApp::PictaviaApp(BackendControl &backend, AppNotifier &notifier, ToastManager &toasts,
    MotionPreference &motion, QNetworkAccessManager &network, ShellHooks hooks, ShellTimings timings,
    QObject *parent)
    : QObject(parent), m_backend(backend), m_notifier(notifier), m_toasts(toasts), m_hooks(std::move(hooks)),
      m_timings(timings)
{
    // Only recorded here; the walkthrough opens through presentPendingSheets after the first show.
    m_showOnboarding = !Preferences::shared().flag(Preference::HasCompletedOnboarding);

    MenuCommands commands;
    // An empty hook leaves its MenuCommands entry empty, so that menu item stays disabled.
    if (m_hooks.checkForUpdates)
        commands.checkForUpdates = m_hooks.checkForUpdates;
    if (m_hooks.makeHelp)
        commands.showHelp = [this] { setShowHelp(true); };
    if (m_hooks.makeOnboarding)
        commands.showOnboarding = [this] { setShowOnboarding(true); };
    commands.showAbout = [this] { showAbout(); };
    commands.pasteImage = [this] { pasteImage(); };

    auto *content = new ContentView(backend, notifier, toasts, motion, network);
    m_window = new MainWindow(content, backend, notifier, std::move(commands));
    // Closing only hides the window; the destructor deletes it.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    // The presenter is a child of the window and is destroyed with it.
    m_sheets = new SheetPresenter(m_window);

    QPalette accent = QApplication::palette();
    accent.setColor(QPalette::Highlight, Theme::studioPurple());
    accent.setColor(QPalette::Link, Theme::studioPurple());
    m_window->setPalette(accent);

    connect(content, &ContentView::firstShown, this, &PictaviaApp::onFirstShown);
    connect(m_window, &MainWindow::closing, this, [this] {
        // Set before stopping, so a backend start still queued by onFirstShown does nothing.
        m_closed = true;
        stopBackendAfterLastRequests();
    });
    connect(m_window, &MainWindow::imagesOffered, this, &PictaviaApp::importOffers);
}

PictaviaApp::~PictaviaApp()
{
    delete m_window;
}

ContentView &PictaviaApp::content() const
{
    return *m_window->contentView();
}

void PictaviaApp::show()
{
    m_window->show();
}

void PictaviaApp::onFirstShown()
{
    m_shown = true;
    // Queued, so the first frame is not held up by launching the child process.
    QTimer::singleShot(0, this, [this] {
        if (!m_closed)
            m_backend.start();
    });
    QTimer::singleShot(m_timings.raiseDelay, this, &PictaviaApp::raiseWindow);
    QTimer::singleShot(m_timings.updateCheckDelay, this, [this] {
        if (m_hooks.checkForUpdatesIfNeeded)
            m_hooks.checkForUpdatesIfNeeded();
    });
    // Sheets and launches wait until m_shown becomes true, so they are handled here, in arrival
    // order.
    presentPendingSheets();
    // The list is emptied before the loop; handleLaunch now sees m_shown set and does not
    // re-queue.
    const QList<LaunchRequest> pending = std::exchange(m_pendingLaunches, {});
    for (const LaunchRequest &request : pending)
        handleLaunch(request);
}

void PictaviaApp::stopBackendAfterLastRequests()
{
    // With no last requests, the backend stops at once and nothing keeps the event loop alive.
    if (m_beforeBackendStops.isEmpty()) {
        m_backend.stop();
        return;
    }
    // The last requests go out now; the backend stops when they are answered or the deadline
    // passes, whichever comes first, and the event loop keeps running until then.
    auto stopped = std::make_shared<bool>(false);
    // While this locker exists, the application does not quit after its last window closes;
    // reset() releases it.
    auto keepRunning = std::make_shared<std::optional<QEventLoopLocker>>(std::in_place);
    const auto stop = [self = QPointer(this), stopped, keepRunning] {
        // The deadline timer and the finished coroutine both call stop; the flag makes the second
        // call return. Example: answers at 2 s and 5 s with a 3 s deadline stop the backend at 3
        // s.
        if (std::exchange(*stopped, true))
            return;
        // The coroutine can finish after this object is destroyed; then only the locker is
        // released.
        if (self)
            self->m_backend.stop();
        keepRunning->reset();
    };
    QTimer::singleShot(m_timings.lastRequestsDeadline, this, stop);
    // The lambda takes its list and stop callback as parameters, not captures, so the coroutine
    // frame owns copies that outlive the suspended call.
    [](QList<std::function<QCoro::Task<>()>> lastRequests, std::function<void()> stop) -> QCoro::Task<> {
        // All go out at once; then each is waited for.
        std::vector<QCoro::Task<>> sent;
        for (const auto &send : lastRequests)
            sent.push_back(send());
        // Awaited in order, so the wait ends with the slowest answer.
        for (QCoro::Task<> &answered : sent)
            co_await std::move(answered);
        stop();
    }(m_beforeBackendStops, stop);
}

void PictaviaApp::raiseWindow()
{
    if (!m_window)
        return;
    if (m_window->isMinimized())
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // A sheet waiting for an answer stays in front of the window it blocks, also where no window
    // manager keeps a transient dialog above its parent.
    if (QDialog *sheet = sheets().sheet()) {
        sheet->raise();
        sheet->activateWindow();
    }
    emit windowRaised();
}

void PictaviaApp::handleLaunch(const LaunchRequest &request)
{
    if (!m_shown) {
        // Before the first show, requests are queued and later replayed in order.
        m_pendingLaunches << request;
        return;
    }
    // A request can carry files and an action; the files are handled first.
    if (!request.files.isEmpty())
        openFiles(request.files);
    if (!request.action.isEmpty())
        runAction(request.action);
}

void PictaviaApp::listen(ApplicationService &service)
{
    connect(&service, &ApplicationService::activateRequested, this, &PictaviaApp::raiseWindow);
    connect(&service, &ApplicationService::openRequested, this, [this](const QList<QUrl> &files) {
        LaunchRequest request;
        request.files = files;
        handleLaunch(request);
        // Opening files always raises the window; an action raises it only in runAction, when the
        // name maps to a tab.
        raiseWindow();
    });
    connect(&service, &ApplicationService::actionRequested, this, [this](const QString &name) {
        LaunchRequest request;
        request.action = name;
        handleLaunch(request);
    });
}

void PictaviaApp::openFiles(const QList<QUrl> &files)
{
    // The source image is one image: the first local image file is used.
    static const QMimeDatabase mimeTypes;
    for (const QUrl &url : files) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        // MatchExtension decides by file name alone: cover.png gives image/png and is used,
        // notes.txt is skipped.
        if (!mimeTypes.mimeTypeForFile(path, QMimeDatabase::MatchExtension)
                 .name()
                 .startsWith(QLatin1String("image/")))
            continue;
        emit m_notifier.openImageAsSource(path);
        return;
    }
    // Reached when no URL is a local file with an image extension.
    m_toasts.show(tr("Pictavia opens local image files only."), ToastStyle::Error);
}

void PictaviaApp::runAction(const QString &name)
{
    const auto tab = Tabs::forDesktopAction(name);
    // An action name with no matching tab is ignored.
    if (!tab)
        return;
    emit m_notifier.switchTab(int(*tab));
    raiseWindow();
}

void PictaviaApp::setShowOnboarding(bool show)
{
    m_showOnboarding = show;
    if (show)
        presentPendingSheets();
    else if (m_presented == Sheet::Onboarding)
        m_sheets->close();
}

void PictaviaApp::setShowHelp(bool show)
{
    m_showHelp = show;
    if (show)
        presentPendingSheets();
    else if (m_presented == Sheet::Help)
        m_sheets->close();
}

void PictaviaApp::setUpdateAvailable(bool available)
{
    // Only a false-to-true change counts, so the checker reporting true twice opens the notice
    // once.
    const bool becameAvailable = available && !m_updateAvailable;
    m_updateAvailable = available;
    if (becameAvailable) {
        m_showUpdateNotification = true;
        presentPendingSheets();
    }
}

void PictaviaApp::presentPendingSheets()
{
    // Before the first show or while a sheet is up, nothing happens; each sheet's close callback
    // calls this again.
    if (!m_shown || m_sheets->isPresenting())
        return;
    // One sheet at a time: the walkthrough first; the others wait until the one up closes.
    if (m_showOnboarding && m_hooks.makeOnboarding) {
        QPointer<PictaviaApp> self(this);
        // The finish callback may run after the app is destroyed, hence the QPointer.
        presentSheet(Sheet::Onboarding, m_hooks.makeOnboarding([self] {
            if (self)
                self->setShowOnboarding(false);
        }),
            {}, false);
    } else if (m_showUpdateNotification && m_hooks.makeUpdateNotice) {
        // Mandatory only if the hook exists and returns true; a notice without the hook is
        // dismissible.
        const bool mandatory = m_hooks.updateNoticeIsMandatory && m_hooks.updateNoticeIsMandatory();
        presentSheet(Sheet::UpdateNotice, m_hooks.makeUpdateNotice(), {}, !mandatory);
    } else if (m_showHelp && m_hooks.makeHelp) {
        presentSheet(Sheet::Help, m_hooks.makeHelp(), helpMinimumSize, true);
    }
}

void PictaviaApp::presentSheet(Sheet kind, QWidget *content, QSize minimumSize, bool dismissible)
{
    // Recorded before presenting, so setShowOnboarding or setShowHelp with false can close the
    // matching sheet.
    m_presented = kind;
    m_sheets->present(content, { minimumSize, dismissible }, [this, kind] {
        // Clearing the kind's flag stops the same sheet from being presented again by the call
        // below.
        m_presented = Sheet::None;
        switch (kind) {
        case Sheet::Onboarding:
            m_showOnboarding = false;
            break;
        case Sheet::UpdateNotice:
            m_showUpdateNotification = false;
            break;
        case Sheet::Help:
            m_showHelp = false;
            break;
        case Sheet::None:
            break;
        }
        // Queued, so the next sheet is chosen after this close callback has returned to the
        // presenter.
        QTimer::singleShot(0, this, &PictaviaApp::presentPendingSheets);
    });
}

void PictaviaApp::pasteImage()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QList<ImageImporter::Offer> offers;
    // The clipboard can report no data; that case ends in the same toast as data without an image.
    if (data)
        offers = ImageImporter::offersFrom(*data);
    if (offers.isEmpty()) {
        m_toasts.show(tr("The clipboard holds no image."), ToastStyle::Info);
        return;
    }
    importOffers(std::move(offers));
}

void PictaviaApp::importOffers(QList<ImageImporter::Offer> offers)
{
    // The returned task is not awaited; runImport's QPointer check covers the app going away
    // first.
    runImport(this, m_importer.import(offers), &m_notifier, &m_toasts);
}

void PictaviaApp::showAbout()
{
    // The version shown comes from BuildConfig.
    QMessageBox::about(m_window, tr("About Pictavia"),
        tr("<b>Pictavia</b> %1<br>AI artwork for music releases: album covers, "
           "track covers and artist images.")
            .arg(QLatin1String(BuildConfig::version)));
}
