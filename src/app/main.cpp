/*
 * Entry point. It parses the command line before any QApplication exists, then prints text and
 * exits, reports a usage error, hands the launch to a running instance over the session D-Bus, or
 * builds the app. The build order matters. The backend and shared services come first, then
 * SettingsServices and the shell hooks, then the PictaviaApp shell, which settings and help attach
 * to, then the screens. Screenshot and start-up probe runs skip the single-instance service.
 */
#include "app/HelpCentre.h"
#include "app/OnboardingSheet.h"
#include "app/ScreenAssembly.h"
#include "app/ScreenshotRunner.h"
#include "app/SettingsServices.h"
#include "app/StartupProbe.h"
#include "backend/BackendViewModel.h"
#include "backend/Log.h"
#include "imaging/ImageCache.h"
#include "platform/AllocatorTuning.h"
#include "platform/ApplicationService.h"
#include "platform/CommandLine.h"
#include "shell/AppNotifier.h"
#include "shell/BackendViewModelControl.h"
#include "shell/MotionPreference.h"
#include "shell/ToastManager.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/PictaviaApp.h"

#include <QApplication>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QElapsedTimer>
#include <QIcon>
#include <QNetworkAccessManager>

#include <cstdio>
#include <memory>

#include "BuildConfig.h"

namespace {

// Every argv entry, including the program name in argv[0], is decoded with the local 8-bit
// encoding.
QStringList rawArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// A second launch: hand the request to the running instance and report how that went.
int forwardToRunningInstance(QApplication &app, const LaunchRequest &request)
{
    // remaining counts the pending calls that have not answered yet. When the last one finishes,
    // the loop exits with status 1 if any call failed, otherwise 0. The lambdas capture these
    // locals by reference, which works because app.exec() blocks in this frame.
    const QList<QDBusPendingCall> calls = ApplicationService::forward(QDBusConnection::sessionBus(), request);
    int remaining = int(calls.size());
    int status = 0;
    for (const QDBusPendingCall &call : calls) {
        auto *watcher = new QDBusPendingCallWatcher(call, &app);
        QObject::connect(
            watcher, &QDBusPendingCallWatcher::finished, &app, [&](QDBusPendingCallWatcher *finished) {
                if (finished->isError()) {
                    std::fprintf(stderr, "pictavia: the running Pictavia did not answer: %s\n",
                        qPrintable(finished->error().message()));
                    status = 1;
                }
                if (--remaining == 0)
                    app.exit(status);
            });
    }
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    giveLargeBlocksTheirOwnMappings();

    QCoreApplication::setOrganizationName(QStringLiteral("Pictavia"));
    QCoreApplication::setApplicationName(QStringLiteral("Pictavia"));
    QCoreApplication::setApplicationVersion(QLatin1String(BuildConfig::version));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.zorbel.Pictavia"));

    // Parsed before the GUI exists, so --help and --version work without a display.
    const CommandLine::Outcome outcome = CommandLine::parse(rawArguments(argc, argv), QDir::currentPath());
    if (const auto *text = std::get_if<CommandLine::ShowText>(&outcome)) {
        std::fputs(qPrintable(text->text), stdout);
        return 0;
    }
    if (const auto *error = std::get_if<CommandLine::UsageError>(&outcome)) {
        std::fprintf(stderr, "pictavia: %s\nTry 'pictavia --help'.\n", qPrintable(error->text));
        // Exit codes: 0 after printing help or version text, 2 for a usage error, and 1 when a
        // forwarded call fails.
        return 2;
    }
    // Only a LaunchRequest can remain here, because both other alternatives returned above.
    const LaunchRequest request = std::get<LaunchRequest>(outcome);

    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/logo.svg")));

    // Screenshot and benchmark runs stand alone, beside any Pictavia the user has open.
    const bool standalone = !request.screenshotDir.isEmpty() || request.startupProbe;
    std::unique_ptr<ApplicationService> service;
    if (!standalone) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        service = std::make_unique<ApplicationService>(bus);
        // A failed registration on a connected bus is taken to mean that another instance holds
        // the name. Without a bus, this process runs alone and has no service.
        if (!service->registerPrimary()) {
            if (bus.isConnected())
                return forwardToRunningInstance(app, request);
            service.reset(); // no session bus: run on our own
        }
    }

    // These locals are destroyed in reverse order. settings therefore outlives shell, whose hooks
    // capture settings' this pointer.
    BackendViewModel backend;
    BackendViewModelControl backendControl(backend);
    AppNotifier notifier;
    MotionPreference motion;
    motion.queryDesktop();
    QNetworkAccessManager network;
    ToastManager &toasts = ToastManager::shared();

    SettingsServices settings(backend, network);
    ShellHooks hooks = settings.shellHooks();
    hooks.makeOnboarding = onboardingSheet(backend, motion);
    HelpCentre help;
    help.addTo(hooks);
    // The shell receives the hooks only after onboarding and help have added theirs.
    PictaviaApp shell(backendControl, notifier, toasts, motion, network, hooks);
    settings.attach(shell);
    help.attach(shell);
    ScreenAssembly screens(
        shell, { backend, notifier, toasts, motion, network, ImageCache::shared(), settings.updates() });
    // Only the primary instance listens for forwarded launches and serves desktop search.
    if (service) {
        shell.listen(*service);
        screens.serveDesktopSearch();
    }
    shell.handleLaunch(request);

    std::unique_ptr<StartupProbe> probe;
    if (request.startupProbe) {
        probe = std::make_unique<StartupProbe>(
            &shell.window(), sinceStart, [&backend] { return backend.isConnected(); },
            [&backend] { return backend.client() != nullptr; });
        appLog(QStringLiteral("[Startup] backend project: ") + backend.projectRoot());
    }
    std::unique_ptr<ScreenshotRunner> screenshots;
    if (!request.screenshotDir.isEmpty()) {
        screenshots
            = std::make_unique<ScreenshotRunner>(shell, backendControl, toasts, request.screenshotDir);
        screenshots->start();
    }

    // Sessions saved just before quitting reach the disk before the process ends.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&screens] { screens.finishPendingWork(); });

    shell.show();
    return app.exec();
}
