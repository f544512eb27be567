/*
 * Hosts the gallery page: a toolbar, a stack of loading, empty and item pages, and a batch bar
 * that shows in selection mode. Filter edits copy m_state, change one field and go through
 * setState, which hands the state to the item model and refreshes the toolbar and the shown page.
 * updateContent chooses the page from the store's loading state and the model's row count, and
 * checkPaging loads more once the grid is scrolled to its end. Loading waits for the backend:
 * showEvent sets m_waitingForBackend, and loadWhenConnected refreshes the store once the backend
 * is connected. Key presses, activation and the context menu act on the current item, or toggle it
 * when selection mode is on.
 */
#include "gallery/ui/GalleryView.h"

#include "backend/BackendViewModel.h"
#include "gallery/ui/ChoiceMenuButton.h"
#include "gallery/ui/GalleryBatchBar.h"
#include "gallery/ui/GalleryFilterPopover.h"
#include "gallery/ui/GalleryGridView.h"
#include "gallery/ui/GalleryItemCommands.h"
#include "gallery/ui/GalleryPreviewPresenter.h"
#include "gallery/ui/GalleryTileDelegate.h"
#include "imaging/ImageCache.h"
#include "kit/HintBar.h"
#include "kit/Icons.h"
#include "kit/TextStyles.h"
#include "kit/Theme.h"
#include "shell/MotionPreference.h"
#include "shell/ToastManager.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroFuture>

namespace {

// The favourites, filter, selection and more buttons use this size; the view switch and the
// collection button use 16.
constexpr int toolbarIconSize = 18;

// A tool button's text and icon in this colour, or in the palette's own when it is invalid.
void tint(QToolButton *button, const QColor &colour)
{
    // Starting from the parent's palette, not the button's own, means an invalid colour removes an
    // earlier tint instead of keeping it.
    QPalette palette = button->parentWidget() ? button->parentWidget()->palette() : QApplication::palette();
    if (colour.isValid())
        palette.setColor(QPalette::ButtonText, colour);
    button->setPalette(palette);
}

// The application's logo, drawn sharp at the screen's pixel ratio.
QPixmap logoPixmap(int side, qreal dpr)
{
    QImageReader reader(QStringLiteral(":/logo.svg"));
    // The SVG is rendered at device pixels, e.g. a side of 100 at ratio 2 reads 200x200, and the
    // ratio then makes it lay out as 100.
    reader.setScaledSize(QSize(side, side) * dpr);
    QPixmap pixmap = QPixmap::fromImage(reader.read());
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

// The day of the oldest loaded item, where the date filter's lower bound starts; today when none.
QDate oldestDay(const QList<ArtworkItem> &items)
{
    // Starting from now means an empty list gives today; each earlier creation time lowers it,
    // compared as instants.
    QDateTime oldest = QDateTime::currentDateTime();
    for (const ArtworkItem &item : items)
        oldest = std::min(oldest, item.createdAt);
    // The conversion to local time comes before taking the date, so the day matches the user's
    // calendar.
    return oldest.toLocalTime().date();
}

// For example "12 of 340 images": the filtered row count against the store's total count.
QString countText(qsizetype shown, qint64 total)
{
    return QStringLiteral("%1 of %2 images").arg(shown).arg(total);
}

} // namespace

GalleryView::GalleryView(
    BackendViewModel &backend, ImageCache &cache, const QString &windowStateGroup, QWidget *parent)
    : QWidget(parent), m_backend(backend), m_cache(cache), m_windowState(windowStateGroup), m_store(),
      m_model(m_store), m_deletion(m_store, ToastManager::shared()),
      m_actions(m_store, ToastManager::shared()), m_batch(m_store, m_selection, ToastManager::shared())
{
    setObjectName(QStringLiteral("galleryView"));
    // The preview presenter and the item commands work on the same store and cache; their requests
    // to reuse settings are forwarded as this view's signal.
    m_previews = new GalleryPreviewPresenter(m_store, m_backend, m_cache, *this);
    connect(m_previews, &GalleryPreviewPresenter::reuseSettingsRequested, this,
        &GalleryView::reuseSettingsRequested);
    m_commands = new GalleryItemCommands(m_store, m_cache, m_actions, m_deletion, *this);
    connect(
        m_commands, &GalleryItemCommands::reuseSettingsRequested, this, &GalleryView::reuseSettingsRequested);
    m_model.setSelection(&m_selection);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("galleryToolbar"));
    // The toolbar is built before the content, so updateToolbar and updateContent, which return
    // early while their widgets are missing, are only fully run once both exist.
    buildToolbar(toolbar);
    layout->addWidget(toolbar);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);
    // This creates m_pages, the delegate and m_grid, which the connections below use.
    buildContent();
    layout->addWidget(m_pages, 1);
    m_batchBar = new GalleryBatchBar(m_selection, m_batch, this);
    // The batch bar stays hidden until selection mode turns on, through activeChanged.
    m_batchBar->hide();
    layout->addWidget(m_batchBar);

    auto *refreshShortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+R")), this);
    refreshShortcut->setObjectName(QStringLiteral("refreshShortcut"));
    connect(refreshShortcut, &QShortcut::activated, this, &GalleryView::refresh);
    auto *searchShortcut = new QShortcut(QKeySequence::Find, this);
    // Selecting the existing text makes the next typed characters replace the search.
    connect(searchShortcut, &QShortcut::activated, this, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });

    // Refiltering changes the shown count and may empty or fill the page.
    connect(&m_model, &GalleryItemModel::filteredChanged, this, [this] {
        updateToolbar();
        updateContent();
    });
    connect(&m_store, &GalleryStore::isLoadingChanged, this, &GalleryView::updateContent);
    connect(&m_store, &GalleryStore::totalCountChanged, this, &GalleryView::updateToolbar);
    connect(&m_store, &GalleryStore::hasMoreChanged, this, &GalleryView::checkPaging);
    connect(&m_store, &GalleryStore::collectionsChanged, this, &GalleryView::updateCollectionMenu);
    connect(&m_store, &GalleryStore::itemsReset, this, [this] { m_cache.forgetFailures(); });
    // Items that leave (deleted) or come back (undone) fade rather than jump.
    connect(&m_store, &GalleryStore::itemsAboutToBeRemoved, m_grid, &GalleryGridView::fadeToNextLayout);
    connect(&m_store, &GalleryStore::itemAboutToBeInserted, m_grid, &GalleryGridView::fadeToNextLayout);
    // A new connection state may start the load that showEvent left waiting.
    connect(&m_backend, &BackendViewModel::isConnectedChanged, this, &GalleryView::loadWhenConnected);
    // Turning selection mode on or off also repaints the grid, so tiles gain or lose their
    // selection marks, and updates the selection button.
    connect(&m_selection, &GallerySelection::activeChanged, this, [this](bool on) {
        m_batchBar->setVisible(on);
        updateToolbar();
        m_grid->viewport()->update();
        emit selectionModeChanged(on);
    });
    // A change in which items are chosen needs only a repaint, not a refilter.
    connect(
        &m_selection, &GallerySelection::selectionChanged, m_grid->viewport(), qOverload<>(&QWidget::update));

    // The saved view mode and sort order are applied before the first toolbar and content update.
    restoreWindowState();
    updateCollectionMenu();
    updateToolbar();
    updateContent();
}

GalleryView::~GalleryView() = default;

void GalleryView::setMotionPreference(const MotionPreference &motion)
{
    // Both the tile delegate and the preview presenter follow the same preference, once now and
    // again on every change.
    const auto apply = [this](bool reduce) {
        m_delegate->setReducedMotion(reduce);
        m_previews->setReduceMotion(reduce);
    };
    apply(motion.reduceMotion());
    // With this view as the context, the connection ends when the view is destroyed.
    connect(&motion, &MotionPreference::reduceMotionChanged, this, apply);
}

void GalleryView::buildToolbar(QWidget *row)
{
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);

    m_search = new QLineEdit(row);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(QStringLiteral("Search prompts, tags, models..."));
    m_search->setToolTip(
        QStringLiteral("Search by prompt text, tags, model name, or artwork title (Ctrl+F)"));
    m_search->setClearButtonEnabled(true);
    // Named for screen readers, which do not read the placeholder behind the tooltip.
    m_search->setAccessibleName(QStringLiteral("Search prompts, tags, models"));
    m_search->setAccessibleDescription(m_search->toolTip());
    QAction *magnifier
        = m_search->addAction(Icons::icon(QStringLiteral("magnifyingglass"), TextStyle::secondary(palette())),
            QLineEdit::LeadingPosition);
    magnifier->setText(QStringLiteral("Search"));
    magnifier->setObjectName(QStringLiteral("searchIconAction"));
    connect(magnifier, &QAction::triggered, m_search, qOverload<>(&QWidget::setFocus));
    // The line edit's built-in clear action is found by Qt's internal object name; if it is not
    // found, its text stays unchanged.
    if (auto *clear = m_search->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"))) {
        clear->setText(QStringLiteral("Clear search"));
        clear->setToolTip(QStringLiteral("Clear search"));
    }
    layout->addWidget(m_search, 1);
    // Each keystroke refilters at once, through a copy of m_state with only the search text
    // changed.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        GalleryFilterState state = m_state;
        state.searchText = text;
        setState(state);
    });

    QStringList orders;
    // Menu entries follow allSortOrders, so a menu index maps straight back through value(); an
    // index out of range gives a default-constructed order.
    for (SortOrder order : allSortOrders)
        orders.append(rawValue(order));
    m_sort = new ChoiceMenuButton(QStringLiteral("Sort"), orders, row);
    m_sort->setObjectName(QStringLiteral("sortMenu"));
    m_sort->setFixedWidth(100);
    m_sort->setToolTip(QStringLiteral("Sort gallery by date or rating"));
    m_sort->setAccessibleDescription(m_sort->toolTip());
    layout->addWidget(m_sort);
    connect(m_sort, &ChoiceMenuButton::activated, this,
        [this](int index) { setSortOrder(allSortOrders.value(index)); });

    m_viewSwitch = new QWidget(row);
    m_viewSwitch->setObjectName(QStringLiteral("viewSwitch"));
    m_viewSwitch->setFixedWidth(70);
    m_viewSwitch->setToolTip(QStringLiteral("Switch between grid and list view"));
    auto *switchLayout = new QHBoxLayout(m_viewSwitch);
    switchLayout->setContentsMargins(0, 0, 0, 0);
    switchLayout->setSpacing(0);
    // A QButtonGroup is exclusive by default, so checking one of grid and list unchecks the other.
    auto *modes = new QButtonGroup(m_viewSwitch);
    m_gridButton = new QToolButton(m_viewSwitch);
    m_gridButton->setObjectName(QStringLiteral("gridModeButton"));
    m_gridButton->setIcon(Icons::paletteIcon(QStringLiteral("square.grid.2x2")));
    m_gridButton->setAccessibleName(QStringLiteral("Grid view"));
    m_listButton = new QToolButton(m_viewSwitch);
    m_listButton->setObjectName(QStringLiteral("listModeButton"));
    m_listButton->setIcon(Icons::paletteIcon(QStringLiteral("list.bullet")));
    m_listButton->setAccessibleName(QStringLiteral("List view"));
    // Both buttons share the switch's tooltip and expand to split its 70-point width.
    for (QToolButton *button : { m_gridButton, m_listButton }) {
        button->setCheckable(true);
        button->setIconSize(QSize(16, 16));
        button->setToolTip(m_viewSwitch->toolTip());
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        modes->addButton(button);
        switchLayout->addWidget(button);
    }
    layout->addWidget(m_viewSwitch);
    // clicked, unlike toggled, does not fire on updateToolbar's setChecked, so only a user's click
    // changes the mode and saves it.
    connect(m_gridButton, &QToolButton::clicked, this, [this] { setViewMode(ViewMode::Grid); });
    connect(m_listButton, &QToolButton::clicked, this, [this] { setViewMode(ViewMode::List); });

    m_favorites = new QToolButton(row);
    m_favorites->setObjectName(QStringLiteral("favoritesToggle"));
    m_favorites->setCheckable(true);
    m_favorites->setIconSize(QSize(toolbarIconSize, toolbarIconSize));
    m_favorites->setToolTip(QStringLiteral("Show only favorited artwork"));
    layout->addWidget(m_favorites);
    // updateToolbar's setChecked can emit this too, but it only sets the value m_state already
    // holds, so the loop settles after one pass.
    connect(m_favorites, &QToolButton::toggled, this, [this](bool on) {
        GalleryFilterState state = m_state;
        state.showFavoritesOnly = on;
        setState(state);
    });

    m_filterButton = new QToolButton(row);
    m_filterButton->setObjectName(QStringLiteral("filterButton"));
    m_filterButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_filterButton->setIconSize(QSize(toolbarIconSize, toolbarIconSize));
    layout->addWidget(m_filterButton);
    m_popover = new GalleryFilterPopover(this);
    // A second click hides an open popover. Before opening, it receives the current state and the
    // oldest loaded day as the lower bound of its date range.
    connect(m_filterButton, &QToolButton::clicked, this, [this] {
        if (m_popover->isVisible()) {
            m_popover->hide();
            return;
        }
        m_popover->setState(m_state);
        m_popover->setDateSpan(oldestDay(m_store.items()));
        m_popover->adjustSize();
        m_popover->popUpBelow(m_filterButton);
    });
    // Only the popover's own fields are taken; the search, favourites, collection and sort keep
    // their current values.
    connect(m_popover, &GalleryFilterPopover::stateEdited, this, [this](const GalleryFilterState &edited) {
        GalleryFilterState state = m_state;
        state.filterModel = edited.filterModel;
        state.filterDateFrom = edited.filterDateFrom;
        state.filterDateTo = edited.filterDateTo;
        state.filterMinRating = edited.filterMinRating;
        state.filterSizeCategory = edited.filterSizeCategory;
        setState(state);
    });

    m_selectionButton = new QToolButton(row);
    m_selectionButton->setObjectName(QStringLiteral("selectionButton"));
    m_selectionButton->setCheckable(true);
    m_selectionButton->setIconSize(QSize(toolbarIconSize, toolbarIconSize));
    layout->addWidget(m_selectionButton);
    // The button drives selection mode directly, and activeChanged then syncs the toolbar and the
    // batch bar.
    connect(m_selectionButton, &QToolButton::toggled, &m_selection, &GallerySelection::setActive);

    m_collectionButton = new QToolButton(row);
    m_collectionButton->setObjectName(QStringLiteral("collectionMenu"));
    m_collectionButton->setPopupMode(QToolButton::InstantPopup);
    m_collectionButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_collectionButton->setIconSize(QSize(16, 16));
    // This 140-point limit is the same figure the collection name's elision uses in updateToolbar.
    m_collectionButton->setMaximumWidth(140);
    m_collectionButton->setToolTip(QStringLiteral("Filter by collection"));
    m_collectionMenu = new QMenu(m_collectionButton);
    m_collectionMenu->setObjectName(QStringLiteral("collectionMenuItems"));
    m_collectionButton->setMenu(m_collectionMenu);
    layout->addWidget(m_collectionButton);

    m_moreButton = new QToolButton(row);
    m_moreButton->setObjectName(QStringLiteral("moreActionsMenu"));
    m_moreButton->setAutoRaise(true);
    m_moreButton->setPopupMode(QToolButton::InstantPopup);
    m_moreButton->setIcon(Icons::paletteIcon(QStringLiteral("ellipsis.circle")));
    m_moreButton->setIconSize(QSize(toolbarIconSize, toolbarIconSize));
    // The style sheet hides the menu arrow, so the button shows only its icon.
    m_moreButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    m_moreButton->setToolTip(QStringLiteral("More actions"));
    m_moreButton->setAccessibleName(QStringLiteral("More actions"));
    auto *moreMenu = new QMenu(m_moreButton);
    QAction *refreshAction = moreMenu->addAction(
        Icons::paletteIcon(QStringLiteral("arrow.clockwise")), QStringLiteral("Refresh (Ctrl+R)"));
    refreshAction->setObjectName(QStringLiteral("refreshAction"));
    refreshAction->setStatusTip(QStringLiteral("Refresh gallery"));
    refreshAction->setToolTip(QStringLiteral("Refresh gallery"));
    connect(refreshAction, &QAction::triggered, this, &GalleryView::refresh);
    moreMenu->addSeparator();
    // A disabled entry serves as a read-only line showing the image count inside the menu.
    m_countAction = moreMenu->addAction(QString());
    m_countAction->setObjectName(QStringLiteral("imageCountAction"));
    m_countAction->setEnabled(false);
    m_moreButton->setMenu(moreMenu);
    layout->addWidget(m_moreButton);

    m_counter = new QLabel(row);
    m_counter->setObjectName(QStringLiteral("counterLabel"));
    m_counter->setMinimumWidth(40);
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_counter);
}

void GalleryView::buildContent()
{
    m_pages = new QStackedWidget(this);

    m_loadingPage = new QWidget(m_pages);
    m_loadingPage->setObjectName(QStringLiteral("loadingState"));
    auto *loading = new QVBoxLayout(m_loadingPage);
    loading->addStretch();
    auto *spinner = new QProgressBar(m_loadingPage);
    // A range of 0 to 0 turns the progress bar into a busy indicator.
    spinner->setRange(0, 0);
    spinner->setMaximumWidth(160);
    loading->addWidget(spinner, 0, Qt::AlignHCenter);
    auto *loadingLabel = new QLabel(QStringLiteral("Loading gallery..."), m_loadingPage);
    loading->addWidget(loadingLabel, 0, Qt::AlignHCenter);
    loading->addStretch();
    m_pages->addWidget(m_loadingPage);

    m_emptyPage = new QWidget(m_pages);
    m_emptyPage->setObjectName(QStringLiteral("emptyState"));
    m_emptyPage->setAutoFillBackground(true);
    {
        QPalette palette = m_emptyPage->palette();
        // Object mode with unit coordinates stretches the gradient over the page at any size.
        QLinearGradient gradient = Theme::studioEmpty(QRectF(0, 0, 1, 1));
        gradient.setCoordinateMode(QGradient::ObjectMode);
        palette.setBrush(QPalette::Window, gradient);
        m_emptyPage->setPalette(palette);
    }
    auto *empty = new QVBoxLayout(m_emptyPage);
    empty->setContentsMargins(40, 24, 40, 24);
    empty->setSpacing(12);
    empty->addStretch();
    m_emptyIcon = new QLabel(m_emptyPage);
    m_emptyIcon->setObjectName(QStringLiteral("emptyIcon"));
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    empty->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    m_emptyTitle = new QLabel(m_emptyPage);
    m_emptyTitle->setObjectName(QStringLiteral("emptyTitle"));
    m_emptyTitle->setFont(TextStyle::font(TextStyle::Role::Title, m_emptyTitle->font()));
    // Plain text matters here because the title can contain the user's search text.
    m_emptyTitle->setTextFormat(Qt::PlainText);
    empty->addWidget(m_emptyTitle, 0, Qt::AlignHCenter);
    m_emptyText = new QLabel(m_emptyPage);
    m_emptyText->setObjectName(QStringLiteral("emptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    m_emptyText->setTextFormat(Qt::PlainText);
    TextStyle::makeSecondary(m_emptyText);
    empty->addWidget(m_emptyText);
    m_clearFilters = new QPushButton(QStringLiteral("Clear All Filters"), m_emptyPage);
    m_clearFilters->setObjectName(QStringLiteral("emptyClearFiltersButton"));
    connect(m_clearFilters, &QPushButton::clicked, this, &GalleryView::clearFiltersForEmptyState);
    empty->addWidget(m_clearFilters, 0, Qt::AlignHCenter);
    m_startCreating = new QPushButton(QStringLiteral("Start Creating"), m_emptyPage);
    m_startCreating->setObjectName(QStringLiteral("startCreatingButton"));
    m_startCreating->setDefault(true);
    {
        // The prominent style: the accent colour filled, white text.
        QPalette prominent = m_startCreating->palette();
        prominent.setColor(QPalette::Button, Theme::studioPurple());
        prominent.setColor(QPalette::ButtonText, Qt::white);
        m_startCreating->setPalette(prominent);
        m_startCreating->setMinimumWidth(140);
        m_startCreating->setMinimumHeight(32);
    }
    empty->addWidget(m_startCreating, 0, Qt::AlignHCenter);
    empty->addStretch();
    // The host is asked to switch to its tab at index 1.
    connect(m_startCreating, &QPushButton::clicked, this, [this] { emit switchTabRequested(1); });
    m_pages->addWidget(m_emptyPage);

    m_contentPage = new QWidget(m_pages);
    m_contentPage->setObjectName(QStringLiteral("itemsState"));
    auto *content = new QVBoxLayout(m_contentPage);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);

    m_hint = new HintBar(QStringLiteral("cursorarrow.click.2"),
        QStringLiteral("Right-click any image to rate, favorite, export, or delete. Drag images out "
                       "to other apps."),
        QStringLiteral("Dismiss hint"),
        { Theme::withOpacity(Theme::studioPurple(), 0.07), QMargins(12, 4, 12, 4) }, m_contentPage);
    m_hint->setObjectName(QStringLiteral("galleryHint"));
    m_hint->iconLabel()->setObjectName(QStringLiteral("galleryHintIcon"));
    m_hint->textLabel()->setObjectName(QStringLiteral("galleryHintText"));
    TextStyle::makeSecondary(m_hint->textLabel());
    m_hint->dismissButton()->setObjectName(QStringLiteral("dismissHintButton"));
    connect(m_hint, &HintBar::dismissed, this, &GalleryView::dismissHint);
    // The hint is shown until the preference is set, which dismissHint does.
    m_hint->setVisible(!Preferences::shared().flag(Preference::HasSeenGalleryHint));
    content->addWidget(m_hint);

    // The delegate is created first because the grid takes it by reference.
    m_delegate = new GalleryTileDelegate(m_cache, m_selection, this);
    m_grid = new GalleryGridView(m_cache, *m_delegate, m_selection, m_contentPage);
    m_grid->setObjectName(QStringLiteral("galleryItems"));
    m_grid->setModel(&m_model);
    content->addWidget(m_grid, 1);
    // The model asks the cache whether this item's picture failed, using the key for the current
    // mode, so grid and list can answer differently.
    m_model.setPictureUnavailable([this](const ArtworkItem &item) {
        return m_cache.hasFailed(m_delegate->pictureSize(item.imagePath));
    });
    // Reaching the end of the scroll area may load the next page.
    connect(m_grid, &GalleryGridView::scrolledToEnd, this, &GalleryView::checkPaging);
    // Double click or Enter: the item's action (its preview, or in selection mode a toggle).
    connect(m_grid, &QAbstractItemView::activated, this, &GalleryView::itemAction);
    connect(m_grid, &GalleryGridView::itemToggled, this, [this](const QModelIndex &index) {
        m_selection.toggle(index.data(GalleryItemModel::IdRole).toString());
    });
    connect(m_grid, &GalleryGridView::contextMenuRequested, this, &GalleryView::showItemMenu);

    m_loadingMore = new QWidget(m_contentPage);
    m_loadingMore->setObjectName(QStringLiteral("loadingMoreRow"));
    auto *more = new QHBoxLayout(m_loadingMore);
    more->addStretch();
    auto *moreSpinner = new QProgressBar(m_loadingMore);
    moreSpinner->setRange(0, 0);
    moreSpinner->setMaximumWidth(80);
    more->addWidget(moreSpinner);
    more->addWidget(new QLabel(QStringLiteral("Loading more..."), m_loadingMore));
    more->addStretch();
    // checkPaging shows this row while a next page is being asked for.
    m_loadingMore->hide();
    content->addWidget(m_loadingMore);
    m_pages->addWidget(m_contentPage);
}

void GalleryView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shows that come from the window system, such as restoring a minimised window, do not reload;
    // only the application showing the view does.
    if (event->spontaneous())
        return;
    // The backend is set on the store at each appearance, before any load is attempted.
    m_store.setBackend(&m_backend);
    restoreWindowState();
    // Each appearance reloads; before the backend answers, the load waits for it (a refresh sent
    // now would fail and leave the gallery looking empty).
    m_waitingForBackend = true;
    loadWhenConnected();
    updateContent();
}

void GalleryView::loadWhenConnected()
{
    if (!m_backend.isConnected())
        return;
    // A backend that comes back after the gallery failed to load is asked again.
    if (!m_waitingForBackend && (m_store.hasLoaded() || !isVisible()))
        return;
    // The flag is cleared before the refresh starts, so this connection state does not start a
    // second load.
    m_waitingForBackend = false;
    // A coroutine started here runs on its own. The collections are refreshed after the items, and
    // only if the view still exists by then.
    [](QPointer<GalleryView> self) -> QCoro::Task<> {
        co_await self->m_store.refresh();
        if (self)
            co_await self->m_store.refreshCollections();
    }(this);
    // The page now follows the store's loading state, since the waiting flag is cleared.
    updateContent();
}

void GalleryView::refresh()
{
    m_store.refresh();
}

void GalleryView::setState(const GalleryFilterState &state)
{
    m_state = state;
    m_model.setFilterState(state); // updates the toolbar and content through filteredChanged
    updateToolbar();
    updateContent();
}

void GalleryView::setViewMode(ViewMode mode)
{
    // Only a real change of mode is written to the window state.
    const bool changed = mode != m_viewMode;
    m_viewMode = mode;
    m_grid->setGridMode(mode == ViewMode::Grid);
    updateToolbar();
    if (changed)
        saveWindowState();
}

void GalleryView::setSortOrder(SortOrder order)
{
    // The change is measured before setState, which overwrites m_state's order.
    const bool changed = order != m_state.sortOrder;
    GalleryFilterState state = m_state;
    state.sortOrder = order;
    setState(state);
    if (changed)
        saveWindowState();
}

void GalleryView::restoreWindowState()
{
    // A missing or unrecognised saved value leaves the current mode as it is.
    if (auto mode = viewModeFromSaved(m_windowState.value(WindowStateKey::GalleryViewMode).toString())) {
        m_viewMode = *mode;
        m_grid->setGridMode(*mode == ViewMode::Grid);
    }
    if (auto order = sortOrderFromSaved(m_windowState.value(WindowStateKey::GallerySortBy).toString())) {
        GalleryFilterState state = m_state;
        state.sortOrder = *order;
        // The restored order refilters through setState but is not saved back.
        setState(state);
    }
    updateToolbar();
}

void GalleryView::saveWindowState() const
{
    // Both values are stored lower-cased.
    m_windowState.set(WindowStateKey::GalleryViewMode, rawValue(m_viewMode).toLower());
    m_windowState.set(WindowStateKey::GallerySortBy, rawValue(m_state.sortOrder).toLower());
}

void GalleryView::dismissHint()
{
    Preferences::shared().set(Preference::HasSeenGalleryHint, true);
    m_hint->hide();
}

void GalleryView::updateToolbar()
{
    // The counter is the last toolbar widget built, so this returns during construction until
    // buildToolbar has finished.
    if (!m_counter)
        return;
    const qsizetype shown = m_model.rowCount();
    const qint64 total = m_store.totalCount();

    // The index into allSortOrders matches the menu's entry order.
    m_sort->setCurrentIndex(int(allSortOrders.indexOf(m_state.sortOrder)));
    m_sort->setAccessibleName(QStringLiteral("Sort by: ") + rawValue(m_state.sortOrder));

    const bool grid = m_viewMode == ViewMode::Grid;
    m_gridButton->setChecked(grid);
    m_listButton->setChecked(!grid);
    const QString switchLabel
        = grid ? QStringLiteral("Switch to list view") : QStringLiteral("Switch to grid view");
    m_viewSwitch->setAccessibleName(switchLabel);
    m_gridButton->setAccessibleDescription(switchLabel);
    m_listButton->setAccessibleDescription(switchLabel);

    const bool favorites = m_state.showFavoritesOnly;
    m_favorites->setChecked(favorites);
    m_favorites->setIcon(favorites ? Icons::icon(QStringLiteral("heart.fill"), Theme::studioMagenta())
                                   : Icons::paletteIcon(QStringLiteral("heart")));
    m_favorites->setAccessibleName(
        favorites ? QStringLiteral("Showing favorites only") : QStringLiteral("Show favorites only"));

    const int count = m_state.activeFilterCount();
    // A count such as "(2)" shows beside the icon only while filters are active; otherwise the
    // button is icon only.
    m_filterButton->setText(count > 0 ? QStringLiteral("(%1)").arg(count) : QString());
    m_filterButton->setToolButtonStyle(count > 0 ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    m_filterButton->setIcon(count > 0
            ? Icons::icon(QStringLiteral("line.3.horizontal.decrease.circle.fill"), Theme::studioPurple())
            : Icons::paletteIcon(QStringLiteral("line.3.horizontal.decrease.circle")));
    m_filterButton->setToolTip(count > 0 ? QStringLiteral("Filters active (%1)").arg(count)
                                         : QStringLiteral("Filter gallery by model, date, rating, or size"));
    m_filterButton->setAccessibleName(count > 0
            ? QStringLiteral("Filter gallery, %1 active filters").arg(count)
            : QStringLiteral("Filter gallery"));
    // The tint is purple while filters are active; an invalid colour falls back to the parent's
    // palette.
    tint(m_filterButton, count > 0 ? Theme::studioPurple() : QColor());

    const bool selecting = m_selection.isActive();
    m_selectionButton->setChecked(selecting);
    m_selectionButton->setIcon(selecting
            ? Icons::icon(QStringLiteral("checkmark.circle.fill"), Theme::studioPurple())
            : Icons::paletteIcon(QStringLiteral("checkmark.circle")));
    m_selectionButton->setToolTip(
        selecting ? QStringLiteral("Exit selection mode (Esc)") : QStringLiteral("Enter selection mode"));
    m_selectionButton->setAccessibleName(
        selecting ? QStringLiteral("Exit selection mode") : QStringLiteral("Enter selection mode"));

    // With no collection chosen the button reads "All", and the name is elided to 140 - 16 - 36 =
    // 88 points.
    const QString collection = m_state.selectedCollection.value_or(QString());
    const QString collectionText = m_state.selectedCollection ? collection : QStringLiteral("All");
    m_collectionButton->setIcon(m_state.selectedCollection
            ? Icons::icon(QStringLiteral("folder.fill"), Theme::studioPurple())
            : Icons::paletteIcon(QStringLiteral("folder")));
    // Room for the icon, the menu arrow and the button's margins; the rest is the name.
    m_collectionButton->setText(
        m_collectionButton->fontMetrics().elidedText(collectionText, Qt::ElideRight, 140 - 16 - 36));
    m_collectionButton->setAccessibleName(QStringLiteral("Collection: ")
        + (m_state.selectedCollection ? collection : QStringLiteral("All Artwork")));

    // The entry whose data matches the chosen collection is checked, or "All Artwork", whose data
    // is invalid, when none is chosen.
    for (QAction *entry : m_collectionMenu->actions()) {
        if (entry->isCheckable())
            entry->setChecked(m_state.selectedCollection ? entry->data().toString() == collection
                                                         : !entry->data().isValid());
    }

    m_countAction->setText(countText(shown, total));
    m_counter->setText(QStringLiteral("%1/%2").arg(shown).arg(total));
    m_counter->setToolTip(countText(shown, total));
    m_counter->setAccessibleName(countText(shown, total) + QStringLiteral(" shown"));
}

void GalleryView::updateCollectionMenu()
{
    // The menu is rebuilt from the store's collections each time they change.
    m_collectionMenu->clear();
    // The chosen entry carries a check mark.
    auto *choices = new QActionGroup(m_collectionMenu);
    // "All Artwork" carries no data, which is how updateToolbar tells it apart from the named
    // entries.
    QAction *all = m_collectionMenu->addAction(QStringLiteral("All Artwork"));
    all->setCheckable(true);
    choices->addAction(all);
    connect(all, &QAction::triggered, this, [this] {
        GalleryFilterState state = m_state;
        state.selectedCollection.reset();
        setState(state);
    });
    if (!m_store.collections().isEmpty())
        m_collectionMenu->addSeparator();
    for (const Collection &collection : m_store.collections()) {
        // The label shows the name and count, e.g. "Portraits (12)", while the data holds only the
        // name for matching.
        QAction *entry = m_collectionMenu->addAction(
            QStringLiteral("%1 (%2)").arg(collection.name).arg(collection.count));
        entry->setCheckable(true);
        entry->setData(collection.name);
        choices->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, name = collection.name] {
            GalleryFilterState state = m_state;
            state.selectedCollection = name;
            setState(state);
        });
    }
    // Rebuilding loses the check marks, so updateToolbar sets them again.
    updateToolbar();
}

void GalleryView::updateContent()
{
    if (!m_pages)
        return;
    // The loading page appears only when nothing has been loaded yet; a reload with items in hand
    // keeps showing them.
    if ((m_store.isLoading() || m_waitingForBackend) && m_store.items().isEmpty()) {
        m_pages->setCurrentWidget(m_loadingPage);
        return;
    }
    if (m_model.rowCount() == 0) {
        const int side = 100;
        const int symbolSide = 56;
        // The filters that can hide every loaded item, and that "Clear All Filters" clears here.
        const bool filtered = m_state.activeFilterCount() > 0 || m_state.selectedCollection.has_value();
        // The button appears only when the favourites view is off, filters are active and the
        // store has items; the favourites case has its own message.
        m_clearFilters->setVisible(!m_state.showFavoritesOnly && filtered && !m_store.items().isEmpty());
        // The cases are tried in order: favourites only, then a search, then filters hiding loaded
        // items, and otherwise a truly empty gallery with Start Creating.
        if (m_state.showFavoritesOnly) {
            m_emptyIcon->setFixedSize(symbolSide, symbolSide);
            m_emptyIcon->setPixmap(Icons::pixmap(
                QStringLiteral("heart"), TextStyle::secondary(palette()), symbolSide, devicePixelRatioF()));
            m_emptyTitle->setText(QStringLiteral("No favorites yet"));
            m_emptyText->setText(QStringLiteral("Heart your favorite artworks to see them here"));
            m_emptyText->show();
            m_startCreating->hide();
        } else if (!m_state.searchText.isEmpty()) {
            m_emptyIcon->setFixedSize(symbolSide, symbolSide);
            m_emptyIcon->setPixmap(Icons::pixmap(QStringLiteral("magnifyingglass"),
                TextStyle::secondary(palette()), symbolSide, devicePixelRatioF()));
            m_emptyTitle->setText(QStringLiteral("No results for \"") + m_state.searchText + u'"');
            m_emptyText->hide();
            m_startCreating->hide();
        } else if (!m_store.items().isEmpty()) {
            // Filters hide every loaded item: the gallery is not empty, so it does not say so.
            m_emptyIcon->setFixedSize(symbolSide, symbolSide);
            m_emptyIcon->setPixmap(Icons::pixmap(QStringLiteral("line.3.horizontal.decrease.circle"),
                TextStyle::secondary(palette()), symbolSide, devicePixelRatioF()));
            m_emptyTitle->setText(QStringLiteral("No Matching Artwork"));
            m_emptyText->setText(QStringLiteral("None of the loaded artwork passes the filters."));
            m_emptyText->show();
            m_startCreating->hide();
        } else {
            // The empty gallery shows the 100-point logo, while the other cases show a 56-point
            // symbol.
            m_emptyIcon->setPixmap(logoPixmap(side, devicePixelRatioF()));
            m_emptyIcon->setFixedSize(side, side);
            m_emptyTitle->setText(QStringLiteral("Your Gallery is Empty"));
            m_emptyText->setText(QStringLiteral(
                "Generate images from the Generate tab or chat with The Palettor to build your gallery.\n"
                "Drag images out to other apps, or into Generate for img2img."));
            m_emptyText->show();
            m_startCreating->show();
        }
        m_pages->setCurrentWidget(m_emptyPage);
        return;
    }
    m_pages->setCurrentWidget(m_contentPage);
    // A short first page may already leave the grid scrolled to its end, so paging is checked as
    // soon as the content appears.
    checkPaging();
}

void GalleryView::checkPaging()
{
    // More is loaded only while the item page is showing, the grid is at its end and the store
    // reports more items.
    const bool atEnd = m_pages->currentWidget() == m_contentPage && m_grid->isScrolledToEnd();
    const bool show = m_store.hasMore() && atEnd;
    m_loadingMore->setVisible(show);
    if (show)
        m_store.loadMore();
}

QString GalleryView::selectedItemID() const
{
    const QModelIndexList selected = m_grid->selectionModel()->selectedIndexes();
    // The first selected row's id, or an empty string when no row is selected.
    return selected.isEmpty() ? QString() : selected.first().data(GalleryItemModel::IdRole).toString();
}

void GalleryView::search(const QString &text)
{
    // textChanged then refilters through setState.
    m_search->setText(text);
}

bool GalleryView::openPreview(const QString &id)
{
    // The preview follows the delegate's current reduced-motion setting.
    m_previews->setReduceMotion(m_delegate->reducedMotion());
    return m_previews->open(id);
}

void GalleryView::setSheetPresenter(SheetPresenter *sheets)
{
    m_previews->setSheetPresenter(sheets);
}

bool GalleryView::revealItem(const QString &id)
{
    if (m_store.indexOf(id) < 0)
        return false;
    // The item is loaded but hidden by filters, so every filter is reset, keeping only the sort
    // order.
    if (m_model.rowOf(id) < 0) {
        GalleryFilterState cleared;
        cleared.sortOrder = m_state.sortOrder;
        // Signals are blocked so that clearing the search does not run its own setState with the
        // old filters; one setState with the cleared state follows.
        m_search->blockSignals(true);
        m_search->clear();
        m_search->blockSignals(false);
        setState(cleared);
    }
    // The row is looked up again after the reset, and the item may still be absent from the model.
    const int row = m_model.rowOf(id);
    if (row < 0)
        return false;
    const QModelIndex index = m_model.index(row);
    // ClearAndSelect makes the item the current and only selection, which selectedItemID then
    // reads.
    m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_grid->scrollTo(index, QAbstractItemView::PositionAtCenter);
    return true;
}

void GalleryView::itemAction(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const QString id = index.data(GalleryItemModel::IdRole).toString();
    // In selection mode, activation chooses the item instead of previewing it.
    if (m_selection.isActive())
        m_selection.toggle(id);
    else
        openPreview(id);
}

void GalleryView::showItemMenu(const QModelIndex &index, const QPoint &globalPosition)
{
    if (index.isValid())
        m_commands->showContextMenu(
            index.data(GalleryItemModel::IdRole).toString(), globalPosition, m_state.selectedCollection);
}

void GalleryView::keyPressEvent(QKeyEvent *event)
{
    // Keys not handled here go to the base class and on to the parent.
    if (!handleItemKey(event))
        QWidget::keyPressEvent(event); // passed on
}

bool GalleryView::handleItemKey(QKeyEvent *event)
{
    const bool selecting = m_selection.isActive();
    if (event->matches(QKeySequence::SelectAll)) {
        // All shown items in selection mode; no effect in the gallery otherwise.
        if (selecting) {
            QStringList ids;
            ids.reserve(m_model.rowCount());
            for (int row = 0; row < m_model.rowCount(); ++row)
                ids.append(m_model.itemAt(row).id);
            m_selection.selectAll(ids);
        }
        // true in both modes, so the event stops here either way.
        return true;
    }
    // Keys with Ctrl, Alt or Meta are passed on; Shift is not checked.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString current = selectedItemID();
    // A key acts only on a current item that the store still holds.
    const bool loaded = !current.isEmpty() && m_store.indexOf(current) >= 0;
    switch (event->key()) {
    case Qt::Key_Escape:
        if (!selecting)
            return false;
        m_selection.setActive(false);
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // With items chosen in selection mode, deletion goes to the batch bar's confirmation;
        // otherwise it falls back to the current item.
        if (selecting && !m_selection.isEmpty()) {
            m_batchBar->confirmDelete();
            return true;
        }
        if (!loaded)
            return false;
        // The grid's selection is cleared through the callback given to the confirmation.
        m_commands->confirmDelete(current, [this] { m_grid->selectionModel()->clear(); });
        return true;
    case Qt::Key_Space:
        if (!loaded)
            return false;
        // The item's own action: its preview, or in selection mode choosing it.
        if (selecting)
            m_selection.toggle(current);
        else
            openPreview(current);
        return true;
    case Qt::Key_F:
        if (!loaded)
            return false;
        m_actions.toggleFavorite(current);
        return true;
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4:
    case Qt::Key_5:
        if (!loaded)
            return false;
        // Key_1 to Key_5 are consecutive codes, so subtracting Key_0 gives ratings 1 to 5.
        m_actions.setRating(current, event->key() - Qt::Key_0);
        return true;
    default:
        return false;
    }
}

void GalleryView::clearFiltersForEmptyState()
{
    // The popover's filters and the collection; a search text stays, as in the popover.
    GalleryFilterState state = m_state;
    state.clearPopoverFilters();
    state.selectedCollection.reset();
    setState(state);
}

QCoro::Task<> GalleryView::flushPendingDeletion()
{
    // The coroutine ends when the deletion's flush has finished.
    auto flushing = m_deletion.flush();
    co_await std::move(flushing);
}

QCoro::Task<bool> GalleryView::openItem(QString id)
{
    // The id is copied into the matcher, which the load keeps after this call returns.
    std::function<bool(const ArtworkItem &)> found = [id](const ArtworkItem &item) { return item.id == id; };
    auto opening = openFirst(std::move(found));
    co_return co_await std::move(opening);
}

QCoro::Task<bool> GalleryView::openItemWithImage(QString imagePath)
{
    std::function<bool(const ArtworkItem &)> found
        = [imagePath](const ArtworkItem &item) { return item.imagePath == imagePath; };
    auto opening = openFirst(std::move(found));
    co_return co_await std::move(opening);
}

QCoro::Task<bool> GalleryView::openFirst(std::function<bool(const ArtworkItem &)> found)
{
    // The view may be destroyed during either wait, so self is checked after each one.
    QPointer self(this);
    m_store.setBackend(&m_backend);
    auto waiting = waitForBackend();
    const bool connected = co_await std::move(waiting);
    if (!self || !connected)
        co_return false;
    // The store loads pages until an item matches and yields its row in the store's items, or a
    // negative row when none matches.
    auto loading = m_store.loadUntil(std::move(found));
    const qsizetype row = co_await std::move(loading);
    if (!self || row < 0)
        co_return false;
    const QString id = m_store.items().at(row).id;
    // Revealing may clear the filters; the preview opens only if the item could be revealed.
    co_return revealItem(id) && openPreview(id);
}

QCoro::Task<bool> GalleryView::waitForBackend()
{
    // When the backend is already connected, the result is true at once.
    if (m_backend.isConnected())
        co_return true;
    // Until the backend answers its first ping, or for half a minute.
    auto answered = std::make_shared<QPromise<void>>();
    // The promise is finished by whichever comes first, a connection or the timeout; the
    // isFinished check lets the later call do nothing.
    answered->start();
    QFuture<void> done = answered->future();
    // The connection is shared so that finish can disconnect the very slot that calls it.
    auto connection = std::make_shared<QMetaObject::Connection>();
    const auto finish = [answered, connection] {
        QObject::disconnect(*connection);
        // The isFinished check makes finish safe to call twice.
        if (!answered->future().isFinished())
            answered->finish();
    };
    *connection = connect(&m_backend, &BackendViewModel::isConnectedChanged, this, [finish](bool connected) {
        if (connected)
            finish();
    });
    // The timer uses this view as its context, so it is dropped if the view goes first.
    QTimer::singleShot(std::chrono::seconds(30), this, finish);
    QPointer self(this);
    co_await done;
    // After a timeout the backend is still disconnected, so the result is false; it is true only
    // if the view survives and is connected.
    co_return self &&m_backend.isConnected();
}
