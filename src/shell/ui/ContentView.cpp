/*
 * Builds the main content widget: a workflow hint bar above a tab widget whose pages start as
 * placeholders until setTabContent swaps in the real screens. The chosen tab is saved to
 * WindowState on every change and restored at construction. Requests from AppNotifier switch tabs.
 * A toast overlay and a connection badge float over the layout as unmanaged children. The badge is
 * re-placed in the bottom-right corner on show, on resize and on connection changes, and clicking
 * it toggles a popover that starts a fresh HTTP API probe.
 */
#include "shell/ui/ContentView.h"

#include "kit/Icons.h"
#include "shell/AppNotifier.h"
#include "shell/BackendControl.h"
#include "shell/HttpApiProbe.h"
#include "shell/Preferences.h"
#include "shell/Tabs.h"
#include "shell/WorkflowHint.h"
#include "shell/ui/ConnectionBadge.h"
#include "shell/ui/ConnectionPopover.h"
#include "shell/ui/ToastOverlay.h"
#include "shell/ui/WorkflowHintBar.h"

#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Gap in pixels between the badge and the view's right and bottom edges.
constexpr int badgeInset = 8;

QWidget *makePlaceholder(int index)
{
    auto *placeholder = new QWidget;
    // Gives each placeholder a distinct name, for example tabPlaceholder2 for index 2.
    placeholder->setObjectName(QStringLiteral("tabPlaceholder%1").arg(index));
    return placeholder;
}

} // namespace

ContentView::ContentView(BackendControl &backend, AppNotifier &notifier, ToastManager &toasts,
    MotionPreference &motion, QNetworkAccessManager &network, QWidget *parent)
    : QWidget(parent), m_backend(backend), m_hint(new WorkflowHint(this))
{
    setObjectName(QStringLiteral("contentView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_hintBar = new WorkflowHintBar(this);
    // Starts the bar at the hint's present visibility; later changes arrive through
    // isVisibleChanged.
    m_hintBar->setVisible(m_hint->isVisible());
    layout->addWidget(m_hintBar);
    connect(m_hintBar, &WorkflowHintBar::dismissed, m_hint, &WorkflowHint::dismiss);
    connect(m_hint, &WorkflowHint::isVisibleChanged, m_hintBar, &QWidget::setVisible);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("mainTabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->setIconSize(QSize(16, 16));
    for (const Tabs::Tab &tab : Tabs::all())
        m_tabs->addTab(makePlaceholder(tab.index), Icons::paletteIcon(Tabs::iconName(tab.index)),
            Tabs::title(tab.index));
    layout->addWidget(m_tabs, 1);
    // Done before the currentChanged connection below, so neither adding the tabs nor the restore
    // writes WindowState or emits selectedTabChanged.
    restoreSelectedTab();
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        WindowState().set(WindowStateKey::SelectedTab, index);
        emit selectedTabChanged(index);
    });

    connect(&notifier, &AppNotifier::switchTab, this, [this](const QVariant &object) {
        // An object that tabIndexFrom cannot map is ignored, and setSelectedTab drops an index
        // outside the tabs.
        if (const auto index = AppNotifier::tabIndexFrom(object))
            setSelectedTab(*index);
    });
    connect(&notifier, &AppNotifier::openSettings, this, [this] { setSelectedTab(Tabs::Settings); });

    m_toastOverlay = new ToastOverlay(this, toasts, motion);

    m_probe = new HttpApiProbe(network, HttpApiProbe::defaultUrl(), this);
    m_popover = new ConnectionPopover(this);
    m_badge = new ConnectionBadge(this);
    // Seeds the badge and popover with the present state, because isConnectedChanged only reports
    // later changes.
    m_badge->setConnected(backend.isConnected());
    m_popover->setBackendConnected(backend.isConnected());
    connect(&backend, &BackendControl::isConnectedChanged, this, [this] {
        m_badge->setConnected(m_backend.isConnected());
        m_popover->setBackendConnected(m_backend.isConnected());
        // Re-placed because placeBadge resizes the badge to its sizeHint, which may differ after
        // the state change.
        placeBadge();
    });
    connect(m_probe, &HttpApiProbe::probeFinished, m_popover, &ConnectionPopover::setHttpApiAvailable);
    connect(m_badge, &QAbstractButton::clicked, this, &ContentView::toggleConnectionPopover);
}

ContentView::~ContentView() = default;

int ContentView::selectedTab() const
{
    return m_tabs->currentIndex();
}

void ContentView::setSelectedTab(int index)
{
    // An index outside 0..count-1 is ignored, so a stale stored value keeps the current tab.
    if (index >= 0 && index < m_tabs->count())
        m_tabs->setCurrentIndex(index);
}

void ContentView::restoreSelectedTab()
{
    // A missing value converts to 0, which selects the first tab.
    setSelectedTab(WindowState().value(WindowStateKey::SelectedTab).toInt());
}

void ContentView::setTabContent(int index, QWidget *content)
{
    // Null content and out-of-range indexes are ignored, and the old page is kept.
    if (index < 0 || index >= m_tabs->count() || !content)
        return;
    const bool wasCurrent = m_tabs->currentIndex() == index;
    QWidget *old = m_tabs->widget(index);
    // Without the blocker, removing the current page would move the selection and emit
    // currentChanged, which would store another tab and emit selectedTabChanged.
    const QSignalBlocker block(m_tabs); // the selection does not change by swapping a page
    m_tabs->removeTab(index);
    m_tabs->insertTab(index, content, Icons::paletteIcon(Tabs::iconName(index)), Tabs::title(index));
    if (wasCurrent)
        m_tabs->setCurrentIndex(index);
    // removeTab only detaches the page, so the old widget is deleted here, after the new one is in
    // place.
    delete old;
}

QWidget *ContentView::tabContent(int index) const
{
    return m_tabs->widget(index);
}

void ContentView::toggleConnectionPopover()
{
    if (m_popover->isVisible()) {
        m_popover->hide();
        return;
    }
    m_popover->setHttpApiAvailable(m_probe->isAvailable()); // the last answer until the new one
    m_popover->popUpAbove(m_badge);
    // The probe starts after the popover is up; probeFinished then replaces the shown value
    // through setHttpApiAvailable.
    m_probe->probe();
}

void ContentView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return; // un-minimising is not a new appearance
    // Only programmatic shows reach this point, so each one counts as one appearance of the hint.
    m_hint->recordAppearance();
    m_hintBar->setVisible(m_hint->isVisible());
    placeBadge();
    // firstShown is emitted once in the view's lifetime.
    if (!m_shownBefore) {
        m_shownBefore = true;
        emit firstShown();
    }
}

void ContentView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBadge();
}

void ContentView::placeBadge()
{
    m_badge->resize(m_badge->sizeHint());
    // Example: in a 1200x800 view, a 100x24 badge goes to (1092, 768).
    m_badge->move(width() - m_badge->width() - badgeInset, height() - m_badge->height() - badgeInset);
    // Keeps the badge above its siblings, since it sits outside the layout.
    m_badge->raise();
}
