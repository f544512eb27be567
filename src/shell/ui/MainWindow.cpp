/*
 * Wraps the content view as the central widget and adds the menu bar. Each item comes either from
 * a MenuCommands entry or from a fixed action on the notifier or backend, and can be looked up by
 * its object name. Window geometry is restored from WindowState at construction and saved on
 * close, just before closing is emitted. Drops that may hold an image are accepted on enter, and
 * on drop they become import offers, emitted through imagesOffered.
 */
#include "shell/ui/MainWindow.h"

#include "shell/AppNotifier.h"
#include "shell/BackendControl.h"
#include "shell/Preferences.h"
#include "shell/Tabs.h"
#include "shell/ui/ContentView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>

MainWindow::MainWindow(ContentView *content, BackendControl &backend, AppNotifier &notifier,
    MenuCommands commands, QWidget *parent)
    : QMainWindow(parent), m_content(content), m_commands(std::move(commands))
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Pictavia"));
    // The minimum goes on the content, so the window cannot shrink below 900x650 plus its menu
    // bar.
    content->setMinimumSize(minimumContentSize);
    setCentralWidget(content);
    buildMenus(backend, notifier);
    restoreWindowState();
    setAcceptDrops(true);
}

QAction *MainWindow::action(const QString &objectName) const
{
    // Searches all descendants, including actions owned by the menus; it returns null for an
    // unknown name.
    return findChild<QAction *>(objectName);
}

QAction *MainWindow::addCommand(
    QMenu *menu, const QString &title, const char *objectName, const std::function<void()> &command)
{
    QAction *item = menu->addAction(title);
    item->setObjectName(QLatin1String(objectName));
    // An empty std::function leaves the item disabled with nothing connected; for example, without
    // a showHelp command the help item is greyed out.
    item->setEnabled(bool(command));
    if (command)
        connect(item, &QAction::triggered, this, [command] { command(); });
    return item;
}

void MainWindow::buildMenus(BackendControl &backend, AppNotifier &notifier)
{
    // There is no new-window item anywhere: Pictavia is one window.
    QMenu *app = menuBar()->addMenu(tr("&Pictavia"));
    addCommand(app, tr("About Pictavia"), "aboutAction", m_commands.showAbout);
    addCommand(app, tr("Check for Updates..."), "checkForUpdatesAction", m_commands.checkForUpdates);
    app->addSeparator();
    QAction *settings
        = addCommand(app, tr("Settings..."), "settingsAction", [&notifier] { emit notifier.openSettings(); });
    settings->setShortcut(QKeySequence(tr("Ctrl+,")));
    // The preferences and quit roles let Qt move these items into the application menu on macOS.
    settings->setMenuRole(QAction::PreferencesRole);
    app->addSeparator();
    // Quit goes through close(), so closeEvent saves the geometry and emits closing.
    QAction *quit = addCommand(app, tr("Quit Pictavia"), "quitAction", [this] { close(); });
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);

    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    QAction *paste = addCommand(edit, tr("Paste Image as Source"), "pasteImageAction", m_commands.pasteImage);
    // Text fields take Ctrl+V for themselves first; elsewhere it pastes an image.
    paste->setShortcut(QKeySequence::Paste);

    QMenu *view = menuBar()->addMenu(tr("&View"));
    for (const Tabs::Tab &tab : Tabs::all()) {
        const int index = tab.index;
        QAction *item = addCommand(view, QCoreApplication::translate("Tabs", tab.menuTitle), tab.menuAction,
            [&notifier, index] { emit notifier.switchTab(index); });
        // Key_1 to Key_9 are consecutive key codes: tab index 0 gets Ctrl+1 and index 3 gets
        // Ctrl+4.
        item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + index)));
    }

    QMenu *backendMenu = menuBar()->addMenu(tr("&Backend"));
    QAction *reconnect
        = addCommand(backendMenu, tr("Reconnect"), "reconnectAction", [&backend] { backend.reconnect(); });
    reconnect->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    addCommand(backendMenu, tr("Unload Model"), "unloadModelAction", [&backend] { backend.unloadModel(); });
    backendMenu->addSeparator();
    QAction *status = backendMenu->addAction(QString());
    status->setObjectName(QStringLiteral("backendStatusAction"));
    status->setEnabled(false); // a status line, not a command
    // Captures the action pointer and the backend, and is used once now and again on each
    // connection change.
    const auto showStatus = [status, &backend] {
        status->setText(backend.isConnected() ? tr("● Connected") : tr("○ Disconnected"));
    };
    showStatus();
    // The action is the context object, so the connection ends when the status item is destroyed.
    connect(&backend, &BackendControl::isConnectedChanged, status, showStatus);

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    QAction *helpItem = addCommand(help, tr("Pictavia Help"), "helpAction", m_commands.showHelp);
    // Two shortcuts: the translated Ctrl+? and the platform's standard help key.
    helpItem->setShortcuts({ QKeySequence(tr("Ctrl+?")), QKeySequence(QKeySequence::HelpContents) });
    help->addSeparator();
    addCommand(help, tr("Show Onboarding..."), "showOnboardingAction", m_commands.showOnboarding);
}

void MainWindow::restoreWindowState()
{
    const QByteArray geometry = WindowState().value(WindowStateKey::Geometry).toByteArray();
    // An empty or rejected geometry falls back to defaultSize, 1200x800.
    if (geometry.isEmpty() || !restoreGeometry(geometry))
        resize(defaultSize);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    WindowState().set(WindowStateKey::Geometry, saveGeometry());
    emit closing();
    QMainWindow::closeEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Unless the enter event is accepted, no drop is delivered to this window.
    if (ImageImporter::mayHoldImage(*event->mimeData()))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    QList<ImageImporter::Offer> offers = ImageImporter::offersFrom(*event->mimeData());
    // mayHoldImage can accept data that offersFrom then finds no image in; such a drop is left
    // unaccepted and nothing is emitted.
    if (offers.isEmpty())
        return;
    event->acceptProposedAction();
    emit imagesOffered(offers);
}
