/*
 * Qt Test cases for the gallery screen, run against a scripted fake backend. Screen builds a
 * GalleryView over that backend and an image cache, attaches a model tester, shows the view and
 * waits for the first load. Each test queues get_gallery replies or rules before show(), then
 * drives the view through widgets found by object name, simulated keys and clicks, and signal
 * spies. The checks cover page switches, texts, accessible names, saved settings, toasts and the
 * requests the fake recorded. init() clears QSettings and the toast before every test, so saved
 * choices and messages from one test do not reach the next.
 */
#include "../GalleryTestSupport.h"

#include "gallery/ui/ChoiceMenuButton.h"
#include "gallery/ui/GalleryBatchBar.h"
#include "gallery/ui/GalleryGridView.h"
#include "gallery/ui/GalleryItemCommands.h"
#include "gallery/ui/GalleryPreviewPresenter.h"
#include "gallery/ui/GalleryTileDelegate.h"
#include "gallery/ui/GalleryView.h"
#include "gallery/ui/ImagePreviewView.h"
#include "imaging/ImageCache.h"
#include "imaging/PngCopy.h"
#include "shell/MotionPreference.h"
#include "shell/Preferences.h"
#include "shell/ToastManager.h"
#include "support/AccessibleNames.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace GalleryTest;

namespace {

// Wraps pageJSON for a first page by passing 0 as its third argument. The later pages in these
// tests pass 50 and 100, which match the index of their first item.
JSONObject page(const JSONArray &items, qint64 total)
{
    return pageJSON(items, total, 0);
}

// Reads the message of the shared ToastManager's current toast, or an empty string when none is
// up. This lets a test compare against QString() after init() has dismissed any toast.
QString toast()
{
    const auto &current = ToastManager::shared().currentToast();
    return current ? current->message : QString();
}

// Flattens a menu into its entry texts in order, writing "-" for each separator, so a whole menu
// layout compares as one QStringList.
QStringList menuTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Looks up an action by object name anywhere below the menu, submenus included, because findChild
// searches recursively. A missing name ends the whole run through qFatal instead of failing only
// the current test.
QAction *entry(const QMenu *menu, const char *name)
{
    QAction *found = menu->findChild<QAction *>(QLatin1String(name));
    if (!found)
        qFatal("no menu entry %s", name);
    return found;
}

// A gallery screen over the scripted fake, shown so that it loads.
struct Screen {
    // Scripted through fake.addRule/addReply before show() or create(), and read back later
    // through requests() to count what the view sent.
    ScriptedBackend backend;
    ImageCache cache;
    // Built in create() from backend and cache. Members are destroyed in reverse order, so the
    // tester and the view go before the cache and backend the view was built with.
    std::unique_ptr<GalleryView> view;
    // Checks the view's item model for consistency after every change the view makes, and reports
    // through QtTest so a broken model fails the test that is running.
    std::unique_ptr<QAbstractItemModelTester> tester;

    // Scripts list_collections to answer with one collection, "Album Covers" with count 12, then
    // connects the fake, builds and shows the view, and waits for loading to finish. Tests add
    // their get_gallery replies before calling this so the first load finds them.
    void show(const QString &group = QStringLiteral("window-1"))
    {
        backend.fake.addRule("list_collections",
            { JSONObject{ { "reply",
                JSONObject{ { "result",
                    JSONArray{ JSONObject{ { "name", "Album Covers" }, { "count", 12 } } } } } } } },
            true);
        backend.startConnected();
        create(group);
        view->show();
        // Waiting on the collection count as well makes the collection menu's entries present for
        // tests that trigger them right after show().
        QTRY_VERIFY(!view->store().isLoading());
        QTRY_COMPARE(view->store().collections().size(), 1);
    }
    // Builds the view without showing it or waiting, so firstLoadWaitsForTheBackend can inspect it
    // before the backend answers. The group names the settings section;
    // viewModeAndSortAreSavedPerWindow reads keys under "window-1/".
    void create(const QString &group = QStringLiteral("window-1"))
    {
        view = std::make_unique<GalleryView>(backend.backend, cache, group);
        // A 50 ms undo window sends deletions to the backend shortly after they are made, so tests
        // that wait for delete_artwork finish quickly. deleteFromTheMenuHidesAndUndoPutsBack
        // lengthens the window to test Undo.
        view->pendingDeletion().setUndoWindow(std::chrono::milliseconds(50));
        tester = std::make_unique<QAbstractItemModelTester>(
            &view->itemModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // At 1000 pixels wide the grid shows four columns, according to the data rows of
        // gridTilesFillTheRow.
        view->resize(1000, 700);
    }
    // Finds a descendant of the view by type and object name. As with entry(), a missing widget
    // ends the run with qFatal.
    template <typename T> T *find(const char *name) const
    {
        T *widget = view->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    // A dialog of the screen once it is open.
    template <typename T> T *dialog(const char *name) const
    {
        T *found = nullptr;
        // qWaitFor processes events until the lambda returns true or its default timeout passes.
        // The lambda stores each lookup in found, so the result is the last widget seen under that
        // name, or null if none ever existed.
        QTest::qWaitFor(
            [&] { return (found = view->findChild<T *>(QLatin1String(name))) && found->isVisible(); });
        return found;
    }
    // Returns the object name of the page shown by the first QStackedWidget under the view. Tests
    // compare it with "emptyState", "itemsState" and "loadingState".
    QString currentPage() const { return view->findChild<QStackedWidget *>()->currentWidget()->objectName(); }
    QString emptyTitle() const { return find<QLabel>("emptyTitle")->text(); }
    GalleryGridView *grid() const { return find<GalleryGridView>("galleryItems"); }
    // Turns an item id into a model index through the model's rowOf, for use with the grid's
    // visualRect and for reading item roles.
    QModelIndex indexOf(const QString &id) const
    {
        return view->itemModel().index(view->itemModel().rowOf(id));
    }
    // Lists the ids of the rows the model shows now, in row order. Searches, filters and pending
    // deletions all change this list.
    QStringList shownIds() const
    {
        QStringList ids;
        for (int row = 0; row < view->itemModel().rowCount(); ++row)
            ids.append(view->itemModel().itemAt(row).id);
        return ids;
    }
    // Focuses the grid so press() reaches the gallery's key handling, and makes the item both the
    // current index and the only selected one.
    void makeCurrent(const QString &id) const
    {
        grid()->setFocus();
        grid()->selectionModel()->setCurrentIndex(indexOf(id), QItemSelectionModel::ClearAndSelect);
    }
    // Clicks the center of the item's tile in viewport coordinates, which is what visualRect
    // reports.
    void click(const QString &id) const
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(indexOf(id)).center());
    }
    // The key sent where keyboard focus would be; true when something took it.
    bool press(int key, Qt::KeyboardModifiers modifiers = {}, QWidget *to = nullptr) const
    {
        // Keys from Space to tilde without Ctrl carry their character in lowercase, as typing
        // would, so Key_F carries "f". Ctrl+A, Delete and Escape carry no text.
        const bool printable
            = key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde && !(modifiers & Qt::ControlModifier);
        QKeyEvent event(
            QEvent::KeyPress, key, modifiers, printable ? QString(QChar(key)).toLower() : QString());
        // Defaults to the grid, which makeCurrent() has focused.
        QWidget *target = to ? to : grid();
        // As the application delivers it: to the focus widget, then up while it is ignored.
        for (QWidget *widget = target; widget;
             widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
            // Marked accepted before each send, because a widget that does not handle the key
            // ignores it. Only then does the loop move on to the parent, and it stops after
            // reaching the window.
            event.accept();
            QApplication::sendEvent(widget, &event);
            if (event.isAccepted())
                return true;
        }
        // False means nothing up to the window took the key. The tests read this as the gallery
        // passing the key on.
        return false;
    }
    // Opens the item's context menu through the item commands at a fixed point of the view. It
    // passes the collection the filter shows, so the menu can offer removal from it, as
    // contextMenuEntriesInOrder checks.
    QMenu *contextMenu(const QString &id) const
    {
        return view->itemCommands().showContextMenu(
            id, view->mapToGlobal(QPoint(60, 60)), view->filterState().selectedCollection);
    }
};

} // namespace

// Each private slot is a test that QTest runs in declaration order: initTestCase() runs once first
// and init() runs before each test. A slot ending in _data supplies rows for the slot of the same
// name without the suffix.
class GalleryViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void emptyGalleryOffersStartCreating();
    void noResultsAndNoFavorites();
    void filtersThatHideEveryItemOfferClearAllFilters();
    void dateRangeStartsAtTheOldestItem();
    void toolbarTextsFollowTheState();
    void counterAndCollectionMenu();
    void viewModeAndSortAreSavedPerWindow_data();
    void viewModeAndSortAreSavedPerWindow();
    void hintStaysDismissed();
    void doubleClickOpensThePreview();
    void gridTilesFillTheRow_data();
    void gridTilesFillTheRow();
    void scrollingToTheEndLoadsTheNextPage();
    void revealItemSelectsIt();
    void openItemLoadsPagesUntilItIsThere();
    void firstLoadWaitsForTheBackend();
    void reducedMotionKeepsTheTileStill();
    void motionFollowsTheDesktopAndThePreference();
    void unreadableTileSaysSoAndIsTriedAgain();
    void contextMenuEntriesInOrder();
    void contextMenuActions();
    void deleteFromTheMenuHidesAndUndoPutsBack();
    void exportProposesTheIdsStartAndReportsFailure();
    void keysActOnTheCurrentItem();
    void keysTypedIntoTheSearchFieldStayThere();
    void selectionModeAndTheBatchBar();
    void batchDeleteAndTagThroughTheirAlerts();
    void dragOutOffersAPngCopy();
    void reuseSettingsFromTheMenuAndThePreview();
    void everyControlHasAnAccessibleName();
};

void GalleryViewTest::initTestCase()
{
    // Test mode points QStandardPaths at separate test locations. The organization and application
    // names select the store that every default-constructed QSettings below reads and writes.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName("PictaviaTests");
    QCoreApplication::setApplicationName("tst_galleryview");
}

void GalleryViewTest::init()
{
    // Clearing settings and the toast before each test keeps a saved view mode, sort or dismissed
    // hint from changing the next test, and leaves toast() with only this test's messages.
    QSettings().clear();
    ToastManager::shared().dismiss();
}

void GalleryViewTest::emptyGalleryOffersStartCreating()
{
    Screen screen;
    // An empty first page with total 0 is a gallery with nothing in it, not a filtered one. So the
    // start-creating button shows and the clear-filters button stays hidden.
    screen.backend.fake.addReply("get_gallery", page({}, 0));
    screen.show();
    QCOMPARE(screen.currentPage(), QStringLiteral("emptyState"));
    QCOMPARE(screen.emptyTitle(), QStringLiteral("Your Gallery is Empty"));
    QCOMPARE(screen.find<QLabel>("emptyText")->text(),
        QStringLiteral(
            "Generate images from the Generate tab or chat with The Palettor to build your gallery.\n"
            "Drag images out to other apps, or into Generate for img2img."));
    QVERIFY(!screen.find<QPushButton>("emptyClearFiltersButton")->isVisible());
    // Spy attached before the click so the emission is recorded.
    QSignalSpy switchTab(screen.view.get(), &GalleryView::switchTabRequested);
    auto *start = screen.find<QPushButton>("startCreatingButton");
    QVERIFY(start->isVisible());
    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(switchTab.count(), 1);
    // The signal's first argument is the tab to switch to, and the button asks for 1.
    QCOMPARE(switchTab.first().first().toInt(), 1);
}

void GalleryViewTest::noResultsAndNoFavorites()
{
    Screen screen;
    // One loaded item. A search that matches nothing switches to the empty page and puts the
    // search text in its title.
    screen.backend.fake.addReply("get_gallery", page({ itemJSON("a", "2025-01-01T00:00:00Z") }, 1));
    screen.show();
    QCOMPARE(screen.currentPage(), QStringLiteral("itemsState"));

    auto *search = screen.find<QLineEdit>("searchField");
    QTest::keyClicks(search, "zebra");
    QCOMPARE(screen.currentPage(), QStringLiteral("emptyState"));
    QCOMPARE(screen.emptyTitle(), QStringLiteral("No results for \"zebra\""));
    // The gallery holds an item, so the empty page does not offer to start creating.
    QVERIFY(!screen.find<QPushButton>("startCreatingButton")->isVisible());

    // With favorites on and no favorite item, the favorites message replaces the search title even
    // though the search text is still set.
    QTest::mouseClick(screen.find<QToolButton>("favoritesToggle"), Qt::LeftButton);
    QCOMPARE(screen.emptyTitle(), QStringLiteral("No favorites yet")); // even with a search text
    QCOMPARE(screen.find<QLabel>("emptyText")->text(),
        QStringLiteral("Heart your favorite artworks to see them here"));
}

void GalleryViewTest::filtersThatHideEveryItemOfferClearAllFilters()
{
    Screen screen;
    // Eight items, all of them loaded, so the counter's total is 8.
    screen.backend.fake.addReply("get_gallery", page(itemRange(0, 8), 8));
    screen.show();
    // Small (<512): every item is 1024x1024. The gallery is not empty, so it does not say so.
    QTest::mouseClick(screen.find<QToolButton>("filterButton"), Qt::LeftButton);
    // Action index 1 is the small choice named above. No item passes it, so the counter drops to 0
    // of 8 while the page offers Clear All Filters instead of Start Creating.
    auto *sizeMenu = screen.find<ChoiceMenuButton>("filterSizeMenu");
    sizeMenu->menu()->actions().at(1)->trigger();
    QCOMPARE(screen.find<QLabel>("counterLabel")->text(), QStringLiteral("0/8"));
    QCOMPARE(screen.currentPage(), QStringLiteral("emptyState"));
    QCOMPARE(screen.emptyTitle(), QStringLiteral("No Matching Artwork"));
    QVERIFY(!screen.find<QPushButton>("startCreatingButton")->isVisible());
    auto *clearAll = screen.find<QPushButton>("emptyClearFiltersButton");
    QVERIFY(clearAll->isVisible());
    screen.find<QWidget>("filterPopover")->hide();

    // With a search text the title names it; the button clears the filters and keeps the search.
    QTest::keyClicks(screen.find<QLineEdit>("searchField"), "Prompt");
    // Every item's prompt contains "Prompt", as the eight rows after Clear All show. The page
    // stays empty here because of the size filter alone, yet the title names the search text.
    QCOMPARE(screen.emptyTitle(), QStringLiteral("No results for \"Prompt\""));
    QVERIFY(clearAll->isVisible());
    QTest::mouseClick(clearAll, Qt::LeftButton);
    QCOMPARE(screen.currentPage(), QStringLiteral("itemsState"));
    QCOMPARE(screen.view->filterState().activeFilterCount(), 0);
    QCOMPARE(screen.view->filterState().searchText, QStringLiteral("Prompt"));

    // A collection that holds none of the loaded items is a filter too.
    screen.find<QToolButton>("collectionMenu")->menu()->actions().last()->trigger();
    // The collection menu's last entry, triggered just above, is the collection from show(). None
    // of the eight loaded items belongs to it, so the page empties again under the same search
    // title.
    QCOMPARE(screen.emptyTitle(), QStringLiteral("No results for \"Prompt\""));
    QTest::mouseClick(clearAll, Qt::LeftButton);
    // Clear All also drops the collection choice, so all eight rows return while the search stays.
    QVERIFY(!screen.view->filterState().selectedCollection);
    QCOMPARE(screen.view->itemModel().rowCount(), 8);
}

void GalleryViewTest::dateRangeStartsAtTheOldestItem()
{
    Screen screen;
    // One item dated now and one dated 2024-03-05 at 12:00 UTC. The from-field starts at the
    // oldest item's day in local time, which the expected value converts the same way, and the
    // to-field starts at today.
    screen.backend.fake.addReply("get_gallery",
        page({ itemJSON("new", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)),
                 itemJSON("old", "2024-03-05T12:00:00Z") },
            2));
    screen.show();
    QTest::mouseClick(screen.find<QToolButton>("filterButton"), Qt::LeftButton);
    auto *from = screen.find<QDateEdit>("filterDateFrom");
    auto *to = screen.find<QDateEdit>("filterDateTo");
    QCOMPARE(from->date(), QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC).toLocalTime().date());
    QCOMPARE(to->date(), QDate::currentDate());
    // Shown, but not in effect until the user picks a day.
    QCOMPARE(screen.view->filterState().activeFilterCount(), 0);
    // The start date is shown but not yet stored in the filter state.
    QVERIFY(!screen.view->filterState().filterDateFrom);
    // Moving the start one day past the oldest item puts the date filter in effect, and only "new"
    // is left.
    from->setDate(from->date().addDays(1));
    QVERIFY(screen.view->filterState().filterDateFrom);
    QCOMPARE(screen.shownIds(), QStringList{ "new" });
}

void GalleryViewTest::toolbarTextsFollowTheState()
{
    Screen screen;
    // A rule rather than a single reply, because Ctrl+R at the end of the test asks for the
    // gallery a second time.
    screen.backend.fake.addRule("get_gallery",
        { JSONObject{
            { "reply", JSONObject{ { "result", page({ itemJSON("a", "2025-01-01T00:00:00Z") }, 1) } } } } },
        true);
    screen.show();
    auto *search = screen.find<QLineEdit>("searchField");
    QCOMPARE(search->placeholderText(), QStringLiteral("Search prompts, tags, models..."));
    QCOMPARE(search->toolTip(),
        QStringLiteral("Search by prompt text, tags, model name, or artwork title (Ctrl+F)"));

    auto *sort = screen.find<ChoiceMenuButton>("sortMenu");
    QCOMPARE(sort->toolTip(), QStringLiteral("Sort gallery by date or rating"));
    QCOMPARE(sort->accessibleName(), QStringLiteral("Sort by: Newest"));
    // The sort button keeps a fixed width of 100.
    QCOMPARE(sort->width(), 100);
    QCOMPARE(menuTexts(sort->menu()), (QStringList{ "Newest", "Oldest", "Rating" }));
    // Index 2 is Rating. The accessible name, the button text and the menu check mark all follow
    // the choice.
    sort->menu()->actions().at(2)->trigger();
    QCOMPARE(sort->accessibleName(), QStringLiteral("Sort by: Rating"));
    QCOMPARE(sort->text(), QStringLiteral("Rating"));
    QVERIFY(sort->menu()->actions().at(2)->isChecked());

    auto *viewSwitch = screen.find<QWidget>("viewSwitch");
    QCOMPARE(viewSwitch->toolTip(), QStringLiteral("Switch between grid and list view"));
    // The switch's accessible name names the mode it would switch to: list while in grid, and grid
    // after the list button is clicked.
    QCOMPARE(viewSwitch->accessibleName(), QStringLiteral("Switch to list view"));
    QCOMPARE(screen.find<QToolButton>("gridModeButton")->accessibleName(), QStringLiteral("Grid view"));
    QCOMPARE(screen.find<QToolButton>("listModeButton")->accessibleName(), QStringLiteral("List view"));
    QTest::mouseClick(screen.find<QToolButton>("listModeButton"), Qt::LeftButton);
    QCOMPARE(viewSwitch->accessibleName(), QStringLiteral("Switch to grid view"));

    auto *favorites = screen.find<QToolButton>("favoritesToggle");
    QCOMPARE(favorites->toolTip(), QStringLiteral("Show only favorited artwork"));
    QCOMPARE(favorites->accessibleName(), QStringLiteral("Show favorites only"));
    QTest::mouseClick(favorites, Qt::LeftButton);
    QCOMPARE(favorites->accessibleName(), QStringLiteral("Showing favorites only"));
    // Clicked again so favorites are off for the filter checks that follow.
    QTest::mouseClick(favorites, Qt::LeftButton);

    auto *filter = screen.find<QToolButton>("filterButton");
    QCOMPARE(filter->toolTip(), QStringLiteral("Filter gallery by model, date, rating, or size"));
    QCOMPARE(filter->accessibleName(), QStringLiteral("Filter gallery"));
    QTest::mouseClick(filter, Qt::LeftButton);
    auto *clearAll = screen.find<QPushButton>("clearAllFiltersButton");
    QVERIFY(!clearAll->isVisible());
    // A model text and a minimum rating of 3 count as two active filters, so the button reads
    // "(2)" and its tooltip and name carry the count.
    QTest::keyClicks(screen.find<QLineEdit>("filterModelField"), "flux");
    QTest::mouseClick(screen.find<QToolButton>("minimumRating3"), Qt::LeftButton);
    QCOMPARE(filter->text(), QStringLiteral("(2)"));
    QCOMPARE(filter->toolTip(), QStringLiteral("Filters active (2)"));
    QCOMPARE(filter->accessibleName(), QStringLiteral("Filter gallery, 2 active filters"));
    // Stars up to the chosen rating show as filled through the "filled" property. Star 4 stays
    // empty and the rating-0 button is not checked.
    QVERIFY(screen.find<QToolButton>("minimumRating3")->property("filled").toBool());
    QVERIFY(!screen.find<QToolButton>("minimumRating4")->property("filled").toBool());
    QVERIFY(!screen.find<QToolButton>("minimumRating0")->isChecked());
    QCOMPARE(screen.find<QToolButton>("minimumRating1")->accessibleName(), QStringLiteral("1 star"));
    QCOMPARE(screen.find<QToolButton>("minimumRating2")->accessibleName(), QStringLiteral("2 stars"));
    QVERIFY(clearAll->isVisible());
    // Search text typed before Clear All survives it. Only filters are counted and cleared.
    QTest::keyClicks(search, "x");
    QTest::mouseClick(clearAll, Qt::LeftButton);
    QCOMPARE(screen.view->filterState().activeFilterCount(), 0);
    QCOMPARE(screen.view->filterState().searchText, QStringLiteral("x")); // the search stays
    QCOMPARE(filter->accessibleName(), QStringLiteral("Filter gallery"));
    QVERIFY(!clearAll->isVisible());

    auto *selection = screen.find<QToolButton>("selectionButton");
    QCOMPARE(selection->toolTip(), QStringLiteral("Enter selection mode"));
    QTest::mouseClick(selection, Qt::LeftButton);
    QCOMPARE(selection->toolTip(), QStringLiteral("Exit selection mode (Esc)"));
    QCOMPARE(selection->accessibleName(), QStringLiteral("Exit selection mode"));

    auto *more = screen.find<QToolButton>("moreActionsMenu");
    QCOMPARE(more->toolTip(), QStringLiteral("More actions"));
    QCOMPARE(more->accessibleName(), QStringLiteral("More actions"));
    // The More menu starts with Refresh and names its Ctrl+R shortcut in the text.
    QCOMPARE(more->menu()->actions().first()->text(), QStringLiteral("Refresh (Ctrl+R)"));

    // Ctrl+R refreshes.
    screen.find<QWidget>("filterPopover")->hide();
    // The popover is hidden and the view activated because the key click has to reach an active
    // window for the shortcut to fire. qWaitForWindowActive waits for that.
    screen.view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(screen.view.get()));
    // Counting the earlier requests first means the check is that Ctrl+R adds exactly one.
    const int before = screen.backend.requests("get_gallery").size();
    QTest::keyClick(screen.view.get(), Qt::Key_R, Qt::ControlModifier);
    QTRY_COMPARE(screen.backend.requests("get_gallery").size(), before + 1);
}

void GalleryViewTest::counterAndCollectionMenu()
{
    Screen screen;
    JSONArray items = itemRange(0, 20);
    // The first 12 of the 20 loaded items get the collection tag, which matches the count 12 that
    // show() scripted for Album Covers.
    for (int i = 0; i < 12; ++i) {
        // Copies the item's object out of the array, adds the tag and stores it back in the same
        // slot.
        JSONObject tagged = *items[size_t(i)].object();
        tagged.insert("tags", JSONArray{ "collection:Album Covers" });
        items[size_t(i)] = tagged;
    }
    // Total 250 while only 20 items are loaded, so the counter's right side shows the backend's
    // total, not the number loaded.
    screen.backend.fake.addReply("get_gallery", page(items, 250));
    screen.show();
    auto *collection = screen.find<QToolButton>("collectionMenu");
    QCOMPARE(collection->toolTip(), QStringLiteral("Filter by collection"));
    QCOMPARE(collection->accessibleName(), QStringLiteral("Collection: All Artwork"));
    QCOMPARE(collection->text(), QStringLiteral("All"));
    const QList<QAction *> entries = collection->menu()->actions();
    // The menu holds All Artwork, a separator, and one entry per collection with its count.
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries[0]->text(), QStringLiteral("All Artwork"));
    QVERIFY(entries[1]->isSeparator());
    QCOMPARE(entries[2]->text(), QStringLiteral("Album Covers (12)"));
    entries[2]->trigger();
    QCOMPARE(collection->accessibleName(), QStringLiteral("Collection: Album Covers"));

    auto *counter = screen.find<QLabel>("counterLabel");
    // Twelve items are shown under Album Covers out of the backend total of 250, which gives
    // "12/250"; the More menu's last entry repeats the long form.
    QCOMPARE(counter->text(), QStringLiteral("12/250"));
    QCOMPARE(counter->toolTip(), QStringLiteral("12 of 250 images"));
    QCOMPARE(counter->accessibleName(), QStringLiteral("12 of 250 images shown"));
    QCOMPARE(screen.find<QToolButton>("moreActionsMenu")->menu()->actions().last()->text(),
        QStringLiteral("12 of 250 images"));
}

void GalleryViewTest::viewModeAndSortAreSavedPerWindow_data()
{
    // Each row gives the strings saved beforehand and the mode and sort, as ints, that the view
    // should start with.
    QTest::addColumn<QString>("savedMode");
    QTest::addColumn<QString>("savedSort");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("sort");
    QTest::newRow("list, rating") << "list"
                                  << "rating" << int(ViewMode::List) << int(SortOrder::Rating);
    // Saved strings the view does not recognise fall back to grid and newest.
    QTest::newRow("unknown values are ignored") << "mosaic"
                                                << "random" << int(ViewMode::Grid) << int(SortOrder::Newest);
}

void GalleryViewTest::viewModeAndSortAreSavedPerWindow()
{
    QFETCH(QString, savedMode);
    QFETCH(QString, savedSort);
    QFETCH(int, mode);
    QFETCH(int, sort);
    {
        // Scoped so that the values are written out when this QSettings is destroyed, before the
        // view is built and reads the same keys.
        QSettings settings;
        settings.setValue("window-1/galleryViewMode", savedMode);
        settings.setValue("window-1/gallerySortBy", savedSort);
    }
    Screen screen;
    screen.backend.fake.addReply("get_gallery", page({ itemJSON("a", "2025-01-01T00:00:00Z") }, 1));
    screen.show();
    QCOMPARE(int(screen.view->viewMode()), mode);
    QCOMPARE(int(screen.view->filterState().sortOrder), sort);
    // The grid widget follows the loaded mode too, not only the view's own state.
    QCOMPARE(screen.grid()->isGridMode(), mode == int(ViewMode::Grid));

    // Changing mode and sort writes them straight back under the window's group, whatever the row
    // started with.
    screen.view->setViewMode(ViewMode::List);
    screen.view->setSortOrder(SortOrder::Oldest);
    QSettings settings;
    QCOMPARE(settings.value("window-1/galleryViewMode").toString(), QStringLiteral("list"));
    QCOMPARE(settings.value("window-1/gallerySortBy").toString(), QStringLiteral("oldest"));
    // The key without a group is absent, so the choice is stored per window.
    QVERIFY(!settings.contains("galleryViewMode")); // not an application-wide preference
}

void GalleryViewTest::doubleClickOpensThePreview()
{
    Screen screen;
    screen.backend.fake.addReply("get_gallery",
        page({ itemJSON("a", "2025-01-01T00:00:00Z"), itemJSON("b", "2024-12-01T00:00:00Z") }, 2));
    screen.show();
    auto *grid = screen.grid();
    // Waits until layout has placed "b", because its rect is not valid before that.
    QTRY_VERIFY(grid->visualRect(screen.indexOf("b")).isValid());
    const QPoint second = grid->visualRect(screen.indexOf("b")).center();
    // A separate press and release make one click. It only makes "b" current and opens no preview.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, second);
    QCOMPARE(screen.view->selectedItemID(), QStringLiteral("b")); // one click makes it current
    QVERIFY(!screen.view->previews().current());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second);
    QTRY_VERIFY(screen.view->previews().current());
    QCOMPARE(screen.view->previews().current()->item().id, QStringLiteral("b"));
    // openPreview refuses while a preview is already open.
    QVERIFY(!screen.view->openPreview("b")); // one sheet at a time
    // Emitting the dismiss signal closes the preview; the wait allows for the close to finish
    // later.
    emit screen.view->previews().current()->dismissRequested();
    QTRY_VERIFY(!screen.view->previews().current());
    // An id that is not among the loaded items is refused, and a loaded one opens once nothing
    // else is showing.
    QVERIFY(!screen.view->openPreview("not-loaded"));
    QVERIFY(screen.view->openPreview("a"));
}

void GalleryViewTest::hintStaysDismissed()
{
    {
        // The first screen dismisses the hint. A second screen, built later in the same test with
        // the same settings, must start with the hint hidden.
        Screen screen;
        screen.backend.fake.addReply("get_gallery", page({ itemJSON("a", "2025-01-01T00:00:00Z") }, 1));
        screen.show();
        auto *hint = screen.find<QWidget>("galleryHint");
        QVERIFY(hint->isVisible());
        QCOMPARE(screen.find<QLabel>("galleryHintText")->text(),
            QStringLiteral("Right-click any image to rate, favorite, export, or delete. Drag images out to "
                           "other apps."));
        auto *dismiss = screen.find<QToolButton>("dismissHintButton");
        QCOMPARE(dismiss->accessibleName(), QStringLiteral("Dismiss hint"));
        QTest::mouseClick(dismiss, Qt::LeftButton);
        QVERIFY(!hint->isVisible());
    }
    Screen again;
    again.backend.fake.addReply("get_gallery", page({ itemJSON("a", "2025-01-01T00:00:00Z") }, 1));
    again.show();
    QVERIFY(!again.find<QWidget>("galleryHint")->isVisible());
    // The dismissal is saved without a window group, so it applies to every window.
    QVERIFY(QSettings().value("hasSeenGalleryHint").toBool());
}

void GalleryViewTest::gridTilesFillTheRow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    // Each row pairs a view width with the column count the grid should reach at that width.
    QTest::newRow("700 wide") << 700 << 3;
    QTest::newRow("1000 wide") << 1000 << 4;
    QTest::newRow("1200 wide") << 1200 << 5;
    QTest::newRow("1920 wide") << 1920 << 8;
}

void GalleryViewTest::gridTilesFillTheRow()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    Screen screen;
    screen.backend.fake.addReply("get_gallery", page(itemRange(0, 40), 40));
    screen.show();
    // Resized after show(). The wait below gives the grid time to recompute its columns.
    screen.view->resize(width, 700);
    auto *grid = screen.grid();
    QTRY_COMPARE(grid->columnCount(), columns);
    // Pending events are processed and layout is forced so that visualRect reflects the new width.
    QCoreApplication::processEvents();
    grid->doItemsLayout();

    // The first row holds exactly that many tiles, the next one starts a new row.
    const QRect first = grid->visualRect(grid->model()->index(0, 0));
    // Index columns - 1 is the last tile of the first row. At 1000 wide with four columns, indices
    // 0 and 3 share a top and index 4 starts lower.
    const QRect last = grid->visualRect(grid->model()->index(columns - 1, 0));
    QCOMPARE(last.top(), first.top());
    QVERIFY(grid->visualRect(grid->model()->index(columns, 0)).top() > first.top());
    // The card drawn inside the first cell must lie between the grid's minimum and maximum tile
    // width.
    const int tile = GalleryTileDelegate::cardRect(first).width();
    QVERIFY2(tile >= GalleryGridView::minTile && tile <= GalleryGridView::maxTile,
        qPrintable(QString::number(tile)));
    // Tiles stretch to the row: what is left over on the right is less than one more gap per
    // column, unless they are already at their widest.
    const int spare = grid->viewport()->width() - last.right();
    if (tile < GalleryGridView::maxTile)
        QVERIFY2(spare < GalleryGridView::gap + columns + 20, qPrintable(QString::number(spare)));
}

void GalleryViewTest::scrollingToTheEndLoadsTheNextPage()
{
    Screen screen;
    // First page: 50 items out of a total of 70, so the store expects more.
    screen.backend.fake.addReply("get_gallery", page(itemRange(0, 50), 70));
    // The second request waits 0.3 seconds before replying with items 50 to 69, which leaves time
    // to see the loading row.
    screen.backend.fake.addRule("get_gallery",
        { JSONObject{ { "sleep", 0.3 } },
            JSONObject{ { "reply", JSONObject{ { "result", pageJSON(itemRange(50, 20), 70, 50) } } } } });
    screen.show();
    auto *grid = screen.grid();
    QCOMPARE(grid->model()->rowCount(), 50);
    auto *loadingMore = screen.find<QWidget>("loadingMoreRow");
    QVERIFY(!loadingMore->isVisible());
    // Reaching the end asks for the next page.
    grid->scrollToBottom();
    QTRY_VERIFY(loadingMore->isVisible());
    QTRY_COMPARE(grid->model()->rowCount(), 70);
    // With all 70 loaded the store has no more. Scrolling again sends nothing, so there are still
    // two requests and no loading row.
    QVERIFY(!screen.view->store().hasMore());
    grid->scrollToBottom();
    QTest::qWait(50);
    QVERIFY(!loadingMore->isVisible());
    QCOMPARE(screen.backend.requests("get_gallery").size(), 2);
}

void GalleryViewTest::revealItemSelectsIt()
{
    Screen screen;
    screen.backend.fake.addReply("get_gallery", page(itemRange(0, 50), 50));
    screen.show();
    // The search hides i42, because "Prompt i42" does not contain "Prompt i1".
    QTest::keyClicks(screen.find<QLineEdit>("searchField"), "Prompt i1");
    // revealItem clears the search so the item shows, then selects it. It returns false for an id
    // that is not loaded.
    QVERIFY(screen.view->revealItem("i42")); // hidden by the search, which is cleared
    QCOMPARE(screen.view->selectedItemID(), QStringLiteral("i42"));
    QCOMPARE(screen.find<QLineEdit>("searchField")->text(), QString());
    QVERIFY(!screen.view->revealItem("not-loaded"));
}

void GalleryViewTest::openItemLoadsPagesUntilItIsThere()
{
    Screen screen;
    // Three replies queued in order: items 0 to 49, 50 to 99 and 100 to 119, out of 120.
    screen.backend.fake.addReply("get_gallery", page(itemRange(0, 50), 120));
    screen.backend.fake.addReply("get_gallery", pageJSON(itemRange(50, 50), 120, 50));
    screen.backend.fake.addReply("get_gallery", pageJSON(itemRange(100, 20), 120, 100));
    screen.show();
    // A desktop search result beyond the loaded pages.
    QVERIFY(QCoro::waitFor(screen.view->openItem("i77")));
    // i77 is in the second page, so opening it loads exactly one more page (100 items) before
    // selecting it and opening its preview.
    QCOMPARE(screen.view->store().items().size(), 100);
    QCOMPARE(screen.view->selectedItemID(), QStringLiteral("i77"));
    QTRY_VERIFY(screen.view->previews().current());
    QCOMPARE(screen.view->previews().current()->item().id, QStringLiteral("i77"));
    emit screen.view->previews().current()->dismissRequested();
    QTRY_VERIFY(!screen.view->previews().current());
    // By image path, for images shown elsewhere in the app.
    QVERIFY(QCoro::waitFor(screen.view->openItemWithImage("/images/i115.png")));
    // The path has the "/images/<id>.png" form that the reuse test also shows. i115 is in the
    // third page, which is loaded now.
    QCOMPARE(screen.view->previews().current()->item().id, QStringLiteral("i115"));
    emit screen.view->previews().current()->dismissRequested();
    QTRY_VERIFY(!screen.view->previews().current());
    // All 120 items are loaded and this id is not among them, so the call fails without a fourth
    // request.
    QVERIFY(!QCoro::waitFor(screen.view->openItem("deleted-long-ago")));
    QCOMPARE(screen.backend.requests("get_gallery").size(), 3);
}

void GalleryViewTest::firstLoadWaitsForTheBackend()
{
    Screen screen;
    screen.backend.fake.addReply("get_gallery", page(itemRange(0, 3), 3));
    screen.backend.start(); // running, but not yet answering pings
    // create() instead of show(): show() would connect the fake and wait for loading to finish.
    screen.create();
    screen.view->show();
    // After 50 ms with no ping answered, no gallery request has gone out.
    QTest::qWait(50);
    QVERIFY(screen.backend.requests("get_gallery").isEmpty());
    // Loading rather than "Your Gallery is Empty".
    QCOMPARE(screen.currentPage(), QStringLiteral("loadingState"));
    // Once a ping succeeds, the view makes its first load, and it is exactly one request.
    QCoro::waitFor(screen.backend.backend.ping());
    QTRY_COMPARE(screen.view->itemModel().rowCount(), 3);
    QCOMPARE(screen.currentPage(), QStringLiteral("itemsState"));
    QCOMPARE(screen.backend.requests("get_gallery").size(), 1);
}

void GalleryViewTest::reducedMotionKeepsTheTileStill()
{
    Screen screen;
    screen.backend.fake.addReply("get_gallery", page(itemRange(0, 3), 3));
    screen.show();
    GalleryTileDelegate &delegate = screen.view->tileDelegate();
    const QModelIndex first = screen.view->itemModel().index(0);
    // Motion on: hovering animates the scale toward 1.02, which is why the compare waits.
    delegate.setReducedMotion(false);
    delegate.setHovered(first);
    QTRY_COMPARE(delegate.hoverScale(first), 1.02);
    delegate.setHovered({});
    // Motion off: the hover progress jumps straight to 1 and the scale stays at 1.
    delegate.setReducedMotion(true);
    delegate.setHovered(first);
    QCOMPARE(delegate.hoverProgress(first), 1.0); // the shadow changes at once
    QCOMPARE(delegate.hoverScale(first), 1.0);
    // A tile's accessible text is "Artwork: " followed by the prompt.
    QCOMPARE(first.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Artwork: Prompt i0"));
}

void GalleryViewTest::motionFollowsTheDesktopAndThePreference()
{
    Screen screen;
    screen.backend.fake.addReply("get_gallery", page(itemRange(0, 3), 3));
    screen.show();
    MotionPreference motion;
    screen.view->setMotionPreference(motion);
    // A desktop that does not ask for less motion gets the hover animation.
    QVERIFY(!screen.view->tileDelegate().reducedMotion());
    // Reduced motion holds when the desktop turns animations off or the ReduceMotion preference is
    // set. It returns to off only when both are clear.
    motion.setDesktopAnimationsOff(true);
    QVERIFY(screen.view->tileDelegate().reducedMotion());
    motion.setDesktopAnimationsOff(false);
    Preferences::shared().set(Preference::ReduceMotion, true);
    QVERIFY(screen.view->tileDelegate().reducedMotion());
    // Reset rather than set to false, so the shared preference holds no value afterwards.
    Preferences::shared().reset(Preference::ReduceMotion);
    QVERIFY(!screen.view->tileDelegate().reducedMotion());
}

void GalleryViewTest::unreadableTileSaysSoAndIsTriedAgain()
{
    // The path is in a fresh temporary directory where no file exists yet, so the first thumbnail
    // load fails.
    QTemporaryDir dir;
    const QString path = dir.filePath("late.png");
    Screen screen;
    // A 100 ms retry interval lets the failed thumbnail be tried again within the test.
    screen.cache.setFailureRetryInterval(std::chrono::milliseconds(100));
    screen.backend.fake.addReply(
        "get_gallery", page({ itemJSON("late", "2025-01-01T00:00:00Z", { { "image_path", path } }) }, 1));
    screen.show();
    const QModelIndex tile = screen.indexOf("late");
    // The cache key the tile uses: the image path with the delegate's maximum thumbnail size.
    const PictureSize thumbnail{ path, GalleryTileDelegate::thumbnailMaxSize };
    QTRY_VERIFY(screen.cache.hasFailed(thumbnail));
    QCOMPARE(tile.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("Image not available"));
    // The file appears; a later repaint asks for it again, without a refresh.
    writeImage(path, 64, 64);
    // The file is written only after the failure was recorded. Each poll repaints the viewport,
    // which asks the cache for the thumbnail again, until it decodes or 5 seconds pass.
    QTRY_VERIFY_WITH_TIMEOUT((screen.grid()->viewport()->repaint(),
                                 !screen.cache.cachedThumbnail(path, thumbnail.maxSize).isNull()),
        5000);
    QCOMPARE(tile.data(Qt::AccessibleDescriptionRole).toString(), QString());
    // Still only the first get_gallery, so the tile recovered without reloading the gallery.
    QCOMPARE(screen.backend.requests("get_gallery").size(), 1);
}

void GalleryViewTest::contextMenuEntriesInOrder()
{
    Screen screen;
    // "fav" is a favorite tagged into Album Covers; "plain" is neither.
    screen.backend.fake.addReply("get_gallery",
        page({ itemJSON("fav", "2025-02-01T00:00:00Z",
                   { { "favorite", true }, { "tags", JSONArray{ "collection:Album Covers" } } }),
                 itemJSON("plain", "2025-01-01T00:00:00Z") },
            2));
    screen.show();
    QMenu *menu = screen.contextMenu("plain");
    QVERIFY(menu->isVisible());
    QCOMPARE(menuTexts(menu),
        (QStringList{ "Favorite", "Rate", "Collections", "-", "Copy Image", "Reveal in File Manager",
            "Export...", "Share", "Reuse Settings", "-", "Delete" }));
    // Every entry other than a separator must carry an icon, and the failure message names the
    // entry.
    for (QAction *action : menu->actions())
        QVERIFY2(action->isSeparator() || !action->icon().isNull(), qPrintable(action->text()));
    // Ratings one to five as stars, then Clear Rating. rate3Action's tooltip spells the count out.
    QCOMPARE(menuTexts(menu->findChild<QMenu *>("rateMenu")),
        (QStringList{ "★", "★★", "★★★", "★★★★", "★★★★★", "Clear Rating" }));
    QCOMPARE(entry(menu, "rate3Action")->toolTip(), QStringLiteral("3 stars"));
    QMenu *collections = menu->findChild<QMenu *>("collectionsMenu");
    // "plain" is in no collection, so Album Covers is listed unchecked and no removal entry
    // appears.
    QCOMPARE(menuTexts(collections), (QStringList{ "New Collection...", "-", "Album Covers" }));
    QVERIFY(!collections->actions().last()->isChecked());
    QCOMPARE(menuTexts(menu->findChild<QMenu *>("shareMenu")),
        (QStringList{ "Open With Default App", "Email…", "Copy File" }));
    menu->close();

    // A favourite member of the collection the gallery shows.
    screen.find<QToolButton>("collectionMenu")->menu()->actions().last()->trigger();
    // Filtering to Album Covers above makes it the selected collection that contextMenu() passes,
    // which adds a removal entry for "fav".
    menu = screen.contextMenu("fav");
    // "fav" is already a favorite, so the first entry reads Unfavorite.
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("Unfavorite"));
    collections = menu->findChild<QMenu *>("collectionsMenu");
    QCOMPARE(menuTexts(collections),
        (QStringList{ "New Collection...", "-", "Album Covers", "-", "Remove from Album Covers" }));
    // Entry 2 is Album Covers, checked because "fav" carries its tag.
    QVERIFY(collections->actions().at(2)->isChecked());
    menu->close();
}

void GalleryViewTest::contextMenuActions()
{
    Screen screen;
    // A rule rather than a single reply, since four update_artwork calls follow.
    screen.backend.fake.addRule(
        "update_artwork", { JSONObject{ { "reply", JSONObject{ { "result", JSONObject{} } } } } }, true);
    screen.backend.fake.addReply("get_gallery", page({ itemJSON("x", "2025-01-01T00:00:00Z") }, 1));
    screen.show();
    // Each trigger opens a fresh menu. The favorite entry toggles, so the second trigger removes
    // the favorite again.
    entry(screen.contextMenu("x"), "favoriteAction")->trigger();
    QTRY_COMPARE(toast(), QStringLiteral("Added to favorites"));
    entry(screen.contextMenu("x"), "favoriteAction")->trigger();
    QTRY_COMPARE(toast(), QStringLiteral("Removed from favorites"));
    entry(screen.contextMenu("x"), "rate4Action")->trigger();
    QTRY_COMPARE(toast(), QStringLiteral("Rated ★★★★"));
    entry(screen.contextMenu("x"), "clearRatingAction")->trigger();
    QTRY_COMPARE(toast(), QStringLiteral("Rating cleared"));
    // Four updates went out: favorite, unfavorite, rate 4 and clear rating.
    QCOMPARE(screen.backend.requests("update_artwork").size(), 4);

    // "New Collection..." then "Add" with the name Singles.
    entry(screen.contextMenu("x"), "newCollectionAction")->trigger();
    // "New Collection..." opens an input dialog titled New Collection with an Add button.
    auto *alert = screen.dialog<QInputDialog>("newCollectionAlert");
    QVERIFY(alert);
    QCOMPARE(alert->windowTitle(), QStringLiteral("New Collection"));
    QCOMPARE(alert->accessibleDescription(), QStringLiteral("Enter a name for the new collection."));
    QCOMPARE(alert->okButtonText(), QStringLiteral("Add"));
    auto *field = alert->findChild<QLineEdit *>("alertField");
    QCOMPARE(field->placeholderText(), QStringLiteral("Collection name"));
    // The spaces around the name are trimmed, so the request and the new local tag both use
    // "Singles".
    field->setText("  Singles ");
    alert->accept();
    QTRY_COMPARE(toast(), QStringLiteral("Added to Singles"));
    const QList<JSONObject> added = screen.backend.requests("add_to_collection");
    QCOMPARE(added.size(), 1);
    QCOMPARE(
        *added.first().find("params")->object()->find("collection")->string(), QStringLiteral("Singles"));
    QCOMPARE(*added.first().find("params")->object()->find("item_id")->string(), QStringLiteral("x"));
    // The loaded item gains the "collection:Singles" tag without a reload.
    QVERIFY(screen.view->store().items().first().tags.contains("collection:Singles"));
    // The collection list is fetched a second time after the add; the first fetch came from
    // show().
    QTRY_COMPARE(screen.backend.requests("list_collections").size(), 2);

    // Cancel adds nothing.
    entry(screen.contextMenu("x"), "newCollectionAction")->trigger();
    // The same entry opens the dialog again, and this time it is cancelled.
    alert = screen.dialog<QInputDialog>("newCollectionAlert");
    alert->findChild<QLineEdit *>("alertField")->setText("Other");
    alert->reject();
    // A short wait gives any request time to be recorded; the count must stay at 1.
    QTest::qWait(20);
    QCOMPARE(screen.backend.requests("add_to_collection").size(), 1);
}

void GalleryViewTest::deleteFromTheMenuHidesAndUndoPutsBack()
{
    Screen screen;
    screen.backend.fake.addReply("get_gallery", page(itemRange(0, 4), 4));
    screen.show();
    // An hour-long undo window keeps the deletion pending for the whole check.
    screen.view->pendingDeletion().setUndoWindow(std::chrono::hours(1));
    auto *counter = screen.find<QLabel>("counterLabel");
    entry(screen.contextMenu("i1"), "deleteAction")->trigger();
    QCOMPARE(screen.shownIds(), (QStringList{ "i0", "i2", "i3" }));
    // While the deletion is pending, the counter's total drops to 3 as well.
    QCOMPARE(counter->text(), QStringLiteral("3/3"));
    QCOMPARE(toast(), QStringLiteral("Artwork deleted"));
    // Undo on the current toast's id puts i1 back at its row, and nothing is sent.
    ToastManager::shared().undo(ToastManager::shared().currentToast()->id);
    QCOMPARE(screen.shownIds(), (QStringList{ "i0", "i1", "i2", "i3" }));
    QCOMPARE(counter->text(), QStringLiteral("4/4"));
    QVERIFY(screen.backend.requests("delete_artwork").isEmpty());

    // Without Undo it goes out after the window.
    screen.view->pendingDeletion().setUndoWindow(std::chrono::milliseconds(30));
    // With a 30 ms window and no Undo, delete_artwork goes out and i2 stays hidden.
    entry(screen.contextMenu("i2"), "deleteAction")->trigger();
    QTRY_COMPARE(screen.backend.requests("delete_artwork").size(), 1);
    QCOMPARE(screen.shownIds(), (QStringList{ "i0", "i1", "i3" }));
}

void GalleryViewTest::exportProposesTheIdsStartAndReportsFailure()
{
    QTemporaryDir dir;
    const QString image = writeImage(dir.filePath("art.png"), 40, 30);
    Screen screen;
    screen.backend.fake.addReply("get_gallery",
        page({ itemJSON("3f2a9c71-5b8e-4c2d-9a1f-0e6d7c8b9a10", "2025-01-01T00:00:00Z",
                 { { "image_path", image } }) },
            1));
    screen.show();
    // The image is not decoded yet: the panel opens once it is.
    QVERIFY(screen.cache.cachedImage(image).isNull());
    // The image has not been decoded into the cache yet, and the save panel opens only after it
    // has been.
    entry(screen.contextMenu("3f2a9c71-5b8e-4c2d-9a1f-0e6d7c8b9a10"), "exportAction")->trigger();
    auto *panel = screen.dialog<QFileDialog>("exportSavePanel");
    QVERIFY(panel);
    // The proposed name is "artwork-", then the first eight characters of the id, then ".png".
    QCOMPARE(panel->findChild<QLineEdit *>("fileNameEdit")->text(), QStringLiteral("artwork-3f2a9c71.png"));
    // A folder that cannot be written to: "Export Failed" with the advice.
    panel->findChild<QLineEdit *>("fileNameEdit")->setText(dir.filePath("missing-folder/out.png"));
    // The file is in a folder that does not exist in the temporary directory, so writing it fails.
    // QFileDialog's accept() override is protected, so it is called through the public QDialog
    // one; virtual dispatch still runs QFileDialog's.
    static_cast<QDialog *>(panel)->accept();
    auto *alert = screen.dialog<QMessageBox>("exportFailedAlert");
    QVERIFY(alert);
    QCOMPARE(alert->windowTitle(), QStringLiteral("Export Failed"));
    // Only the prefix is fixed; the rest of the description is the error text.
    QVERIFY2(alert->accessibleDescription().startsWith("Export failed: "),
        qPrintable(alert->accessibleDescription()));
    alert->accept();
}

void GalleryViewTest::keysActOnTheCurrentItem()
{
    Screen screen;
    // A rule rather than a single reply, since the F and 3 keys below each send update_artwork.
    screen.backend.fake.addRule(
        "update_artwork", { JSONObject{ { "reply", JSONObject{ { "result", JSONObject{} } } } } }, true);
    screen.backend.fake.addReply("get_gallery", page(itemRange(0, 3), 3));
    screen.show();
    // Without a current item the keys are passed on.
    for (int key :
        { int(Qt::Key_Space), int(Qt::Key_F), int(Qt::Key_3), int(Qt::Key_Delete), int(Qt::Key_Escape) })
        QVERIFY2(!screen.press(key), qPrintable(QString::number(key, 16)));

    // From here on there is a current item. The loop above showed the same keys passing through
    // when there was none.
    screen.makeCurrent("i1");
    // F toggles favorite on the current item i1, and pressing it again removes the favorite.
    QVERIFY(screen.press(Qt::Key_F));
    QTRY_COMPARE(toast(), QStringLiteral("Added to favorites"));
    QVERIFY(screen.press(Qt::Key_F));
    QTRY_COMPARE(toast(), QStringLiteral("Removed from favorites"));
    // The digit 3 rates the current item 3, which shows on the store's item at row 1.
    QVERIFY(screen.press(Qt::Key_3));
    QTRY_COMPARE(toast(), QStringLiteral("Rated ★★★"));
    QCOMPARE(screen.view->store().items().at(1).rating, 3);
    // Escape outside selection mode is not the gallery's.
    QVERIFY(!screen.press(Qt::Key_Escape));

    // Space is taken and opens the preview for the current item i1, while Escape just above went
    // unhandled outside selection mode.
    QVERIFY(screen.press(Qt::Key_Space));
    QTRY_VERIFY(screen.view->previews().current());
    QCOMPARE(screen.view->previews().current()->item().id, QStringLiteral("i1"));
    emit screen.view->previews().current()->dismissRequested();
    QTRY_VERIFY(!screen.view->previews().current());

    // Delete asks first; "Delete" there deletes with undo and clears the current item.
    screen.makeCurrent("i1");
    // Delete is taken, but at first it only opens the confirmation dialog.
    QVERIFY(screen.press(Qt::Key_Delete));
    auto *alert = screen.dialog<QMessageBox>("deleteArtworkAlert");
    QVERIFY(alert);
    QCOMPARE(alert->windowTitle(), QStringLiteral("Delete Artwork"));
    QCOMPARE(alert->accessibleDescription(),
        QStringLiteral("Are you sure you want to delete this artwork? This cannot be undone."));
    // The destructive button hides i1 at once, clears the current item and shows the undo toast.
    // The request follows once Screen's 50 ms undo window has passed.
    alert->findChild<QPushButton *>("destructiveButton")->click();
    QCOMPARE(screen.shownIds(), (QStringList{ "i0", "i2" }));
    QVERIFY(screen.view->selectedItemID().isEmpty());
    QCOMPARE(toast(), QStringLiteral("Artwork deleted"));
    QTRY_COMPARE(screen.backend.requests("delete_artwork").size(), 1);

    // "Cancel" deletes nothing.
    screen.makeCurrent("i2");
    // The same dialog for i2, this time cancelled, so the rows stay as they were.
    QVERIFY(screen.press(Qt::Key_Delete));
    alert = screen.dialog<QMessageBox>("deleteArtworkAlert");
    alert->findChild<QPushButton *>("cancelButton")->click();
    QCOMPARE(screen.shownIds(), (QStringList{ "i0", "i2" }));

    // Ctrl+A outside selection mode has no effect.
    QVERIFY(screen.press(Qt::Key_A, Qt::ControlModifier));
    // Ctrl+A is taken by the gallery even outside selection mode, but it selects nothing.
    QVERIFY(screen.view->selection().isEmpty());
}

void GalleryViewTest::keysTypedIntoTheSearchFieldStayThere()
{
    Screen screen;
    screen.backend.fake.addReply("get_gallery", page(itemRange(0, 3), 3));
    screen.show();
    // There is a current item and selection mode is on, so any gallery key among the typed text
    // could act on it.
    screen.makeCurrent("i0");
    screen.view->setSelectionMode(true);
    auto *search = screen.find<QLineEdit>("searchField");
    search->setFocus();
    // If the gallery took them, "f", space and "1" would favorite, open a preview and rate. Here
    // they stay as text in the field.
    QTest::keyClicks(search, "f 1");
    QCOMPARE(search->text(), QStringLiteral("f 1"));
    QCOMPARE(toast(), QString());
    QVERIFY(!screen.view->previews().current());
    // Ctrl+A selects the field's text, not the items; Escape still leaves selection mode.
    QVERIFY(screen.press(Qt::Key_A, Qt::ControlModifier, search));
    // Sent to the field first, which takes Ctrl+A for its own text. The field does not take
    // Escape, so it travels up to the view, which leaves selection mode.
    QCOMPARE(search->selectedText(), QStringLiteral("f 1"));
    QVERIFY(screen.view->selection().isEmpty());
    QVERIFY(screen.press(Qt::Key_Escape, {}, search));
    QVERIFY(!screen.view->isSelectionMode());
}

void GalleryViewTest::selectionModeAndTheBatchBar()
{
    Screen screen;
    screen.backend.fake.addReply("get_gallery", page(itemRange(0, 5), 5));
    screen.show();
    auto *bar = screen.find<GalleryBatchBar>("batchBar");
    QVERIFY(!bar->isVisible());
    QTest::mouseClick(screen.find<QToolButton>("selectionButton"), Qt::LeftButton);
    QVERIFY(screen.view->isSelectionMode());
    QVERIFY(bar->isVisible());
    auto *count = screen.find<QLabel>("selectedCount");
    QCOMPARE(count->text(), QStringLiteral("0 selected"));
    // The four batch actions are all disabled while nothing is selected; Done stays enabled.
    const char *buttons[] = { "batchTagButton", "batchRateMenu", "batchExportButton", "batchDeleteButton" };
    for (const char *name : buttons)
        QVERIFY2(!screen.find<QWidget>(name)->isEnabled(), name);
    QVERIFY(screen.find<QPushButton>("batchDoneButton")->isEnabled());
    QCOMPARE(screen.find<QPushButton>("batchTagButton")->toolTip(),
        QStringLiteral("Add a tag to all selected items"));
    QCOMPARE(screen.find<QToolButton>("batchRateMenu")->toolTip(), QStringLiteral("Rate all selected items"));
    // The rate menu button keeps a fixed width of 80.
    QCOMPARE(screen.find<QToolButton>("batchRateMenu")->width(), 80);
    QCOMPARE(screen.find<QPushButton>("batchExportButton")->toolTip(),
        QStringLiteral("Export selected items to a folder"));
    QCOMPARE(screen.find<QPushButton>("batchDeleteButton")->toolTip(),
        QStringLiteral("Delete all selected items"));
    QCOMPARE(screen.find<QPushButton>("batchDoneButton")->toolTip(), QStringLiteral("Exit selection mode"));

    // One click toggles once; a double click does not open the preview.
    screen.click("i1");
    // In selection mode a click toggles the item in the selection instead of making it current.
    QCOMPARE(screen.view->selection().ids(), QStringList{ "i1" });
    // A tile's accessible text says which way a click would toggle it, and the check state role
    // mirrors the selection.
    QCOMPARE(screen.indexOf("i1").data(Qt::AccessibleTextRole).toString(),
        QStringLiteral("Deselect artwork: Prompt i1"));
    QCOMPARE(screen.indexOf("i2").data(Qt::AccessibleTextRole).toString(),
        QStringLiteral("Select artwork: Prompt i2"));
    QCOMPARE(screen.indexOf("i1").data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // A double click in selection mode opens no preview.
    QTest::mouseDClick(screen.grid()->viewport(), Qt::LeftButton, {},
        screen.grid()->visualRect(screen.indexOf("i3")).center());
    QTest::qWait(20);
    QVERIFY(!screen.view->previews().current());
    // Clicking i1 again deselects it. i2 and i4 then make two selected, which enables every batch
    // action and puts the count into their names.
    screen.click("i1");
    QVERIFY(screen.view->selection().isEmpty());
    screen.click("i2");
    screen.click("i4");
    QCOMPARE(count->text(), QStringLiteral("2 selected"));
    for (const char *name : buttons)
        QVERIFY2(screen.find<QWidget>(name)->isEnabled(), name);
    QCOMPARE(
        screen.find<QPushButton>("batchTagButton")->accessibleName(), QStringLiteral("Tag 2 selected items"));
    QCOMPARE(
        screen.find<QToolButton>("batchRateMenu")->accessibleName(), QStringLiteral("Rate 2 selected items"));
    QCOMPARE(screen.find<QPushButton>("batchExportButton")->accessibleName(),
        QStringLiteral("Export 2 selected items"));
    QCOMPARE(screen.find<QPushButton>("batchDeleteButton")->accessibleName(),
        QStringLiteral("Delete 2 selected items"));

    // Ctrl+A chooses every shown item.
    QTest::keyClicks(screen.find<QLineEdit>("searchField"), "Prompt i");
    // Typing and then replacing the text leaves only i3 shown. Ctrl+A replaces the selection of i2
    // and i4 with the shown items, here just i3.
    screen.find<QLineEdit>("searchField")->setText("i3");
    QVERIFY(screen.press(Qt::Key_A, Qt::ControlModifier));
    QCOMPARE(screen.view->selection().ids(), QStringList{ "i3" });
    // With the search cleared, all five items are shown, and Ctrl+A selects them all.
    screen.find<QLineEdit>("searchField")->clear();
    QVERIFY(screen.press(Qt::Key_A, Qt::ControlModifier));
    QCOMPARE(count->text(), QStringLiteral("5 selected"));

    // A batch rating goes out and shows in the loaded items; the selection stays.
    screen.find<QToolButton>("batchRateMenu")->menu()->findChild<QAction *>("batchRate2Action")->trigger();
    // batchRate2Action rates every selected item 2. The store's items update, and the selection
    // stays at five.
    QTRY_COMPARE(toast(), QStringLiteral("Rated 5 items"));
    QCOMPARE(screen.view->store().items().at(4).rating, 2);
    QCOMPARE(screen.view->selection().count(), 5);

    // Done (like Escape and the toolbar button) leaves and empties the selection.
    QTest::mouseClick(screen.find<QPushButton>("batchDoneButton"), Qt::LeftButton);
    // Done leaves selection mode, empties the selection, hides the bar and returns tiles to their
    // plain accessible text.
    QVERIFY(!screen.view->isSelectionMode());
    QVERIFY(screen.view->selection().isEmpty());
    QVERIFY(!bar->isVisible());
    QCOMPARE(
        screen.indexOf("i1").data(Qt::AccessibleTextRole).toString(), QStringLiteral("Artwork: Prompt i1"));
    // Selection mode is entered again to check that Escape sent to the grid does the same.
    screen.view->setSelectionMode(true);
    screen.click("i0");
    QVERIFY(screen.press(Qt::Key_Escape));
    QVERIFY(!screen.view->isSelectionMode());
    QVERIFY(screen.view->selection().isEmpty());
}

void GalleryViewTest::batchDeleteAndTagThroughTheirAlerts()
{
    Screen screen;
    screen.backend.fake.addReply("get_gallery", page(itemRange(0, 5), 5));
    screen.show();
    // In selection mode, the clicks below select i0, i2 and i4.
    screen.view->setSelectionMode(true);
    for (const char *id : { "i0", "i2", "i4" })
        screen.click(QString::fromLatin1(id));

    // "Add Tag" with only spaces sends nothing and keeps the text; a word goes out trimmed.
    screen.find<QPushButton>("batchTagButton")->click();
    // The batch Tag button opens an input dialog with an Add Tag button and a tag-name field.
    auto *tag = screen.dialog<QInputDialog>("tagSelectedAlert");
    QVERIFY(tag);
    QCOMPARE(tag->windowTitle(), QStringLiteral("Tag Selected Items"));
    QCOMPARE(tag->accessibleDescription(), QStringLiteral("Enter a tag to add to the selected items."));
    QCOMPARE(tag->okButtonText(), QStringLiteral("Add Tag"));
    QCOMPARE(tag->findChild<QLineEdit *>("alertField")->placeholderText(), QStringLiteral("Tag name"));
    // Cancelling with text sends nothing, and reopening the dialog shows the same untrimmed text.
    tag->findChild<QLineEdit *>("alertField")->setText(" cover ");
    tag->reject(); // Cancel keeps the text
    // Waits until no tag dialog is left under the view before the button is clicked again.
    QTRY_VERIFY(!screen.view->findChild<QInputDialog *>("tagSelectedAlert"));
    screen.find<QPushButton>("batchTagButton")->click();
    tag = screen.dialog<QInputDialog>("tagSelectedAlert");
    QCOMPARE(tag->textValue(), QStringLiteral(" cover "));
    // Accepting sends " cover " trimmed to "cover" for the three items. Row 2 (i2) gets exactly
    // that tag, and the batch bar's text is emptied afterwards.
    tag->accept();
    QTRY_COMPARE(toast(), QStringLiteral("Tagged 3 items"));
    QCOMPARE(screen.view->store().items().at(2).tags, QStringList{ "cover" });
    QCOMPARE(screen.view->batchBar().tagText(), QString());

    // Delete asks "Delete Selected Items"; "Delete All" sends the three ids.
    QVERIFY(screen.press(Qt::Key_Delete));
    // In selection mode Delete asks about the selected items rather than the current one, and the
    // destructive button reads Delete All.
    auto *alert = screen.dialog<QMessageBox>("deleteSelectedAlert");
    QVERIFY(alert);
    QCOMPARE(alert->windowTitle(), QStringLiteral("Delete Selected Items"));
    QCOMPARE(alert->accessibleDescription(),
        QStringLiteral("Are you sure you want to delete the selected items? This cannot be undone."));
    QCOMPARE(alert->findChild<QPushButton *>("destructiveButton")->text(), QStringLiteral("Delete All"));
    alert->findChild<QPushButton *>("destructiveButton")->click();
    // The three ids go out in one gallery.batch_delete request. The counter reads 2/2, and
    // selection mode stays on with nothing selected.
    QTRY_COMPARE(toast(), QStringLiteral("3 items deleted"));
    QCOMPARE(screen.shownIds(), (QStringList{ "i1", "i3" }));
    QCOMPARE(screen.find<QLabel>("counterLabel")->text(), QStringLiteral("2/2"));
    QVERIFY(screen.view->isSelectionMode());
    QCOMPARE(screen.find<QLabel>("selectedCount")->text(), QStringLiteral("0 selected"));
    QCOMPARE(screen.backend.requests("gallery.batch_delete").size(), 1);

    // Export: a folder chooser for folders only, then the folder goes out with "png".
    screen.click("i1");
    // i1 is selected, so one item is exported.
    screen.find<QPushButton>("batchExportButton")->click();
    auto *folder = screen.dialog<QFileDialog>("exportFolderPanel");
    QVERIFY(folder);
    // The chooser accepts directories only, labels its accept button Export Here, and puts the
    // item count in its title ("1 images" for one).
    QCOMPARE(folder->fileMode(), QFileDialog::Directory);
    QCOMPARE(folder->labelText(QFileDialog::Accept), QStringLiteral("Export Here"));
    QCOMPARE(folder->windowTitle(), QStringLiteral("Choose a folder to export 1 images"));
    QTemporaryDir out;
    // Both the directory and the file name field point at the temporary folder before accepting,
    // through the same protected-accept cast as above.
    folder->setDirectory(out.path());
    folder->findChild<QLineEdit *>("fileNameEdit")->setText(out.path());
    static_cast<QDialog *>(folder)->accept();
    QTRY_COMPARE(toast(), QStringLiteral("Exported 1 images"));
    const JSONObject &params
        = *screen.backend.requests("gallery.batch_export").first().find("params")->object();
    // The request carries the chosen folder and the png format.
    QCOMPARE(*params.find("target_dir")->string(), out.path());
    QCOMPARE(*params.find("format")->string(), QStringLiteral("png"));
}

void GalleryViewTest::dragOutOffersAPngCopy()
{
    QTemporaryDir dir;
    // A JPEG source image, 30 by 20.
    const QString source = writeImage(dir.filePath("cover.jpg"), 30, 20, "JPEG");
    Screen screen;
    screen.backend.fake.addReply(
        "get_gallery", page({ itemJSON("d", "2025-01-01T00:00:00Z", { { "image_path", source } }) }, 1));
    screen.show();
    QVERIFY(screen.grid()->dragEnabled());
    QVERIFY(screen.indexOf("d").flags() & Qt::ItemIsDragEnabled);
    // dragData returns the mime data a drag would carry, held here in a unique_ptr.
    std::unique_ptr<QMimeData> data(screen.grid()->dragData(screen.indexOf("d")));
    const QList<QUrl> urls = data->urls();
    QCOMPARE(urls.size(), 1);
    const QString copy = urls.first().toLocalFile();
    // The URL points to a copy, not the source. It lies under PngCopy::folder(), is named after
    // the source with .png, and has the same size.
    QVERIFY(copy != source);
    QVERIFY2(copy.startsWith(PngCopy::folder() + u'/'), qPrintable(copy));
    QCOMPARE(QFileInfo(copy).fileName(), QStringLiteral("cover.png"));
    QCOMPARE(QImage(copy).size(), QSize(30, 20));
    // None of the mask's bits may be set on the copy folder. In Qt's permission flags, 0x0077
    // covers the group and other bits, so only the owner's bits can be present.
    QCOMPARE(QFileInfo(PngCopy::folder()).permissions() & QFile::Permissions(0x0077), QFile::Permissions());
    // List rows are not dragged.
    screen.view->setViewMode(ViewMode::List);
    // In list mode the grid stops offering drags.
    QVERIFY(!screen.grid()->dragEnabled());
}

void GalleryViewTest::reuseSettingsFromTheMenuAndThePreview()
{
    Screen screen;
    screen.backend.fake.addReply("get_gallery", page(itemRange(0, 2), 2));
    screen.show();
    // Spy attached before either trigger so both emissions are counted.
    QSignalSpy reuse(screen.view.get(), &GalleryView::reuseSettingsRequested);
    // The menu entry emits the item's image path, "/images/i1.png".
    entry(screen.contextMenu("i1"), "reuseSettingsAction")->trigger();
    QCOMPARE(reuse.count(), 1);
    QCOMPARE(reuse.last().first().toString(), QStringLiteral("/images/i1.png"));
    QVERIFY(screen.view->openPreview("i0"));
    // The preview's button emits i0's path, and then the preview closes.
    screen.view->previews().current()->findChild<QPushButton *>("reuseSettingsButton")->click();
    QCOMPARE(reuse.count(), 2);
    QCOMPARE(reuse.last().first().toString(), QStringLiteral("/images/i0.png"));
    QTRY_VERIFY(!screen.view->previews().current()); // the preview makes way for the form
}

void GalleryViewTest::everyControlHasAnAccessibleName()
{
    {
        // The walk finds what a screen reader would stumble over.
        QWidget probe;
        // A lone tool button with no accessible name: the helper must report exactly this one.
        new QToolButton(&probe);
        probe.show();
        QCOMPARE(unnamedInteractiveElements(&probe).size(), 1);
    }
    Screen screen;
    screen.backend.fake.addReply("get_gallery", page(itemRange(0, 6), 6));
    screen.show();
    // Fails with the unnamed elements joined into the message, so the failure lists each of them.
    const auto check = [](QObject *root) {
        const QStringList unnamed = unnamedInteractiveElements(root);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
    };
    check(screen.view.get());
    // The walk runs in list mode as well as grid mode.
    screen.view->setViewMode(ViewMode::List);
    check(screen.view.get());
    screen.view->setViewMode(ViewMode::Grid);

    // Selection mode with its bar, and the bar's menu.
    screen.view->setSelectionMode(true);
    // A selected item enables the batch buttons, so they are checked in their active state along
    // with the rate menu.
    screen.click("i0");
    check(screen.view.get());
    check(screen.find<QToolButton>("batchRateMenu")->menu());
    // Selection mode is left before the toolbar menus are walked, each as a root of its own.
    screen.view->setSelectionMode(false);

    // The toolbar's menus and the filter popover.
    for (const char *name : { "sortMenu", "collectionMenu", "moreActionsMenu" })
        check(screen.find<QToolButton>(name)->menu());
    QTest::mouseClick(screen.find<QToolButton>("filterButton"), Qt::LeftButton);
    auto *popover = screen.find<QWidget>("filterPopover");
    // The filter popover carries the accessible name "Filters". Its controls and the size menu are
    // walked while it is open.
    QCOMPARE(popover->accessibleName(), QStringLiteral("Filters"));
    check(popover);
    check(screen.find<ChoiceMenuButton>("filterSizeMenu")->menu());
    popover->hide();

    // The context menu and its submenus, the empty state and an alert.
    QMenu *menu = screen.contextMenu("i2");
    // The context menu carries the accessible name "Artwork actions". findChildren reaches each
    // submenu, and each is walked on its own.
    QCOMPARE(menu->accessibleName(), QStringLiteral("Artwork actions"));
    check(menu);
    for (QMenu *submenu : menu->findChildren<QMenu *>())
        check(submenu);
    // The New Collection dialog is walked while open, then cancelled so nothing is added.
    entry(menu, "newCollectionAction")->trigger();
    auto *alert = screen.dialog<QInputDialog>("newCollectionAlert");
    check(alert);
    alert->reject();
    // A search with no match brings up the empty page, whose controls are checked last.
    QTest::keyClicks(screen.find<QLineEdit>("searchField"), "zebra");
    check(screen.view.get());
}

QTEST_MAIN(GalleryViewTest)
#include "tst_galleryview.moc"
