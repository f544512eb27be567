// The help sheet of the assembled application: it opens from its keys, and its shortcut page
// lists the keys of the app's own controls, each of which does what the page says.

#include "../gallery/GalleryTestSupport.h"
#include "AssembledApplication.h"

#include "help/ui/HelpView.h"
#include "help/ui/ShortcutLookup.h"
#include "kit/SheetPresenter.h"
#include "shell/IsolatedSettings.h"
#include "shell/Preferences.h"
#include "shell/Tabs.h"
#include "shell/ui/ContentView.h"
#include "shell/ui/MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

using namespace GalleryTest;

namespace {

// The assembled application over a gallery of two.
struct Application : AssembledApplication {
    // Every get_gallery call answers with two items. i0 is the one opened in the preview tests.
    Application()
    {
        fake.addRule("get_gallery",
            { JSONObject{ { "reply", JSONObject{ { "result", pageJSON(itemRange(0, 2), 2, 0) } } } } }, true);
    }

    MainWindow &window() const { return shell->window(); }
    QDialog *sheet() const { return shell->sheets().sheet(); }

    // Keys go to the active window, so this waits until the window is active and the backend is
    // connected.
    void showActive()
    {
        shell->show();
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        QTRY_VERIFY(backend.isConnected());
    }

    // Keys as the user presses them, to whatever has the focus in the window.
    static void press(QWidget *window, const QKeySequence &keys)
    {
        // Falls back to the window itself when nothing in it has focus.
        QWidget *focus = window->focusWidget();
        QTest::keySequence(focus ? focus : window, keys);
    }
};

// Counts a control's own signal: a menu action triggered, a shortcut activated, a button clicked.
std::unique_ptr<QSignalSpy> spyOn(QObject *control)
{
    // Tries QAction, then QShortcut, then QAbstractButton. Any other type gives a null spy, which
    // the test rejects.
    if (auto *action = qobject_cast<QAction *>(control))
        return std::make_unique<QSignalSpy>(action, &QAction::triggered);
    if (auto *shortcut = qobject_cast<QShortcut *>(control))
        return std::make_unique<QSignalSpy>(shortcut, &QShortcut::activated);
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked);
    return {};
}

using Rows = QList<std::pair<QString, QString>>;

} // namespace

class HelpCentreTest : public QObject {
    Q_OBJECT
    IsolatedSettings settings;

private slots:
    void init()
    {
        IsolatedSettings::clear();
        Preferences::shared().set(Preference::HasCompletedOnboarding, true);
    }

    void theHelpOpensFromItsKeysAtGettingStarted_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        // F1 and Ctrl+? each make a row, and both must open the help at Getting Started.
        QTest::newRow("F1") << QKeySequence(Qt::Key_F1);
        QTest::newRow("Ctrl+?") << QKeySequence(Qt::CTRL | Qt::Key_Question);
    }
    void theHelpOpensFromItsKeysAtGettingStarted()
    {
        QFETCH(QKeySequence, keys);
        Application app;
        app.showActive();
        Application::press(&app.window(), keys);
        QTRY_VERIFY(app.sheet());
        auto *help = app.sheet()->findChild<HelpView *>();
        QVERIFY(help);
        QCOMPARE(app.sheet()->windowTitle(), QStringLiteral("Pictavia Help"));
        QVERIFY(app.sheet()->minimumWidth() >= 700 && app.sheet()->minimumHeight() >= 500);
        QCOMPARE(help->selectedTopic(), HelpTopic::GettingStarted);
        app.window().close();
    }

    void theShortcutPageListsTheAppsOwnKeys()
    {
        Application app;
        app.showActive();
        // Opens the help directly rather than through its keys.
        app.shell->setShowHelp(true);
        QTRY_VERIFY(app.sheet());
        auto *help = app.sheet()->findChild<HelpView *>();
        help->setSelectedTopic(HelpTopic::Shortcuts);
        QStringList shown;
        for (QLabel *label : help->page()->findChildren<QLabel *>())
            shown << label->text();
        shown.removeAll(QString()); // the heading's icon

        // The groups in page order, each with its key and action rows in order.
        const QList<std::pair<QString, Rows>> expected{
            { "Navigation",
                { { "Ctrl+1", "Go to The Palettor" }, { "Ctrl+2", "Go to Generate" },
                    { "Ctrl+3", "Go to Gallery" }, { "Ctrl+4", "Go to Settings" },
                    { "Ctrl+,", "Open Settings" } } },
            { "Creating",
                { { "Ctrl+Return", "Generate image / Send chat message" },
                    { "Ctrl+S", "Save generated image" }, { "Ctrl+Shift+C", "Copy generated image" } } },
            { "Gallery & Preview",
                { { "Ctrl+R", "Refresh gallery" }, { "Ctrl+I", "Toggle info sidebar" },
                    { "Esc", "Close preview" } } },
            { "Backend", { { "Ctrl+Shift+R", "Reconnect backend" } } },
        };
        // Flattened in the order the labels are expected: each group title, then the keys and
        // action of each of its rows.
        QStringList expectedTexts;
        for (const auto &[group, rows] : expected) {
            expectedTexts << group;
            for (const auto &[keys, action] : rows)
                expectedTexts << keys << action;
        }
        QStringList shownRows;
        // Keeping only expected texts preserves the page order, so the comparison checks order.
        // Any extra label is caught by the size check.
        for (const QString &text : shown) {
            if (expectedTexts.contains(text))
                shownRows << text;
        }
        // Every row, in its group and order, and nothing else under a group's title.
        QCOMPARE(shownRows, expectedTexts);
        QCOMPARE(shown.size(), expectedTexts.size() + 1); // and the page's heading
        app.window().close();
    }

    void eachListedShortcutDoesWhatThePageSays_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("switchesTo"); // -1: stays
        // One row per tab, named after its menu action. Each starts on the next tab and expects to
        // switch to its own; for the last tab, (tab + 1) % count wraps to 0.
        for (int tab = 0; tab < Tabs::count; ++tab)
            QTest::addRow("%s", Tabs::all()[tab].menuAction)
                << QString::fromLatin1(Tabs::all()[tab].menuAction) << (tab + 1) % Tabs::count << tab;
        // Open Settings is pressed from the Gallery and must bring the Settings tab forward.
        QTest::newRow("open settings") << "settingsAction" << int(Tabs::Gallery) << int(Tabs::Settings);
        QTest::newRow("generate") << "generateShortcut" << int(Tabs::Generate) << -1;
        QTest::newRow("send") << "sendButton" << int(Tabs::Palettor) << -1;
        QTest::newRow("save") << "saveAsShortcut" << int(Tabs::Generate) << -1;
        QTest::newRow("copy") << "copyShortcut" << int(Tabs::Generate) << -1;
        QTest::newRow("refresh") << "refreshShortcut" << int(Tabs::Gallery) << -1;
        QTest::newRow("info sidebar") << "sidebarButton" << int(Tabs::Gallery) << -1;
        QTest::newRow("close preview") << "closePreviewButton" << int(Tabs::Gallery) << -1;
        QTest::newRow("reconnect") << "reconnectAction" << int(Tabs::Palettor) << -1;
    }
    void eachListedShortcutDoesWhatThePageSays()
    {
        QFETCH(QString, control);
        QFETCH(int, tab);
        QFETCH(int, switchesTo);
        Application app;
        app.showActive();
        app.shell->content().setSelectedTab(tab);

        // The key the page shows for this control, as the page spells it.
        QString shownKeys;
        // Finds the page entry that lists this control and takes its key text as the page builds
        // it. If several entries list the control, the last one wins.
        for (const ShortcutEntryGroup &group : keyboardShortcutEntries()) {
            for (const ShortcutEntry &entry : group.entries) {
                if (entry.controls.contains(control))
                    shownKeys = shortcutRowKeys(app, entry);
            }
        }
        // A control the page does not list fails here.
        QVERIFY(!shownKeys.isEmpty());

        // The message field needs text, or sending would not reach the backend as ask_artist.
        if (control == QLatin1String("sendButton"))
            app.window().findChild<QPlainTextEdit *>(QStringLiteral("messageField"))->setPlainText("hello");
        QWidget *root = &app.window();
        // These two controls live in the preview sheet. So the test waits for both items, opens
        // i0, makes the sheet the active window, then searches and presses within it.
        if (control == QLatin1String("sidebarButton") || control == QLatin1String("closePreviewButton")) {
            QTRY_COMPARE(app.gallery().itemModel().rowCount(), 2);
            app.gallery().openItem(QStringLiteral("i0"));
            QTRY_VERIFY(app.sheet());
            QVERIFY(QTest::qWaitForWindowExposed(app.sheet()));
            app.sheet()->activateWindow(); // as the window manager does
            QTRY_COMPARE(QApplication::activeWindow(), app.sheet());
            root = app.sheet();
        }
        QObject *target = root->findChild<QObject *>(control);
        QVERIFY(target);
        auto spy = spyOn(target);
        QVERIFY(spy);
        // The page spells keys in native text, so they are parsed back the same way.
        Application::press(root, QKeySequence::fromString(shownKeys, QKeySequence::NativeText));
        // The message field sends for itself when it has the focus, the button otherwise; and a
        // button's shortcut clicks after its press animation.
        if (control == QLatin1String("sendButton"))
            QTRY_VERIFY(app.fake.receivedMethods().contains("ask_artist"));
        else
            QTRY_COMPARE(spy->count(), 1);
        if (switchesTo >= 0)
            QTRY_COMPARE(app.shell->content().selectedTab(), switchesTo);
        if (control == QLatin1String("closePreviewButton"))
            QTRY_VERIFY(!app.sheet());
        app.window().close();
    }

private:
    // Matches the entry to a shown row by its action text, across the window's groups and the keys
    // of views opened on demand. Returns empty if no row matches.
    static QString shortcutRowKeys(Application &app, const ShortcutEntry &entry)
    {
        for (const ShortcutGroup &group :
            shortcutGroups(app.window(), HelpCentre::keysOfViewsOpenedOnDemand())) {
            for (const ShortcutRow &row : group.rows) {
                if (row.action == entry.action)
                    return row.keys;
            }
        }
        return {};
    }
};

QTEST_MAIN(HelpCentreTest)
#include "tst_helpcentre.moc"
