/*
 * Builds the Settings screen: a sidebar of six sections, a thin vertical line, and a stacked
 * widget with one scrollable page per pane. The view owns its SettingsViewModel, built from the
 * services passed in, and gives the panes references to it, to its mcp and system parts, or to the
 * update checker. A sidebar row, a stack index, an entry in the sections table, an entry in
 * m_panes and a Section value all use the same number, so the table, the pane list and the Section
 * enum must stay in the same order. Each time the view is shown it activates the model.
 */
#include "settings/ui/SettingsView.h"

#include "kit/FlatScrollBarStyle.h"
#include "kit/SidebarList.h"
#include "settings/ui/APIKeysPane.h"
#include "settings/ui/ChatLLMPane.h"
#include "settings/ui/ImageGenerationPane.h"
#include "settings/ui/MCPServerPane.h"
#include "settings/ui/SystemPane.h"
#include "settings/ui/UpdateSettingsView.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>

namespace {

// One sidebar row: the title, icon name and tooltip given to the sidebar.
struct SectionInfo {
    const char *title;
    const char *icon;
    const char *toolTip;
    const char *name;
};

// Indexed by Section in title(), and listed in sidebar order, so its order must match the enum and
// the pane list in the constructor.
constexpr std::array<SectionInfo, SettingsView::sectionCount> sections{ {
    { "Image Generation", "wand.and.stars", "Image generation engine and model settings", "generation" },
    { "Chat LLM", "brain", "Configure the AI chat assistant", "llm" },
    { "API Keys", "key", "Manage API keys for cloud services", "apiKeys" },
    { "MCP Server", "server.rack", "MCP server for AI agent integration", "mcp" },
    { "Updates", "arrow.triangle.2.circlepath", "Check for app updates", "updates" },
    { "System", "cpu", "System info, backend actions, and about", "system" },
} };

// Padding around each page's content, doubled at the bottom.
constexpr int detailPadding = 24;

} // namespace

SettingsView::SettingsView(BackendViewModel &backend, UpdateChecker &checker, LLMProviderSettings &keys,
    ToastManager &toasts, QNetworkAccessManager &network, SettingsViewModel::Timings timings, QWidget *parent)
    : QWidget(parent), m_model(backend, keys, toasts, network, timings), m_checker(checker)
{
    setObjectName(QStringLiteral("settingsView"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *sidebar = new SidebarList(QStringLiteral("Settings sections"), sidebarWidth, this);
    sidebar->setObjectName(QStringLiteral("settingsSidebar"));
    for (const SectionInfo &section : sections)
        sidebar->addEntry(
            QLatin1String(section.icon), QLatin1String(section.title), QLatin1String(section.toolTip));
    m_sidebar = sidebar;
    layout->addWidget(m_sidebar);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    layout->addWidget(line);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("settingsDetail"));
    // Same order as the sections table: entry i here becomes stack page i and is shown for sidebar
    // row i.
    m_panes = {
        new ImageGenerationPane(m_model),
        new ChatLLMPane(m_model),
        new APIKeysPane(m_model),
        new MCPServerPane(m_model.mcp()),
        new UpdateSettingsView(m_checker),
        new SystemPane(m_model.system(), m_checker),
    };
    for (QWidget *pane : m_panes)
        m_pages->addWidget(page(pane));
    layout->addWidget(m_pages, 1);

    // Maps a sidebar row straight to a stack index, which only works because both were filled in
    // the same order.
    connect(m_sidebar, &QListWidget::currentRowChanged, m_pages, &QStackedWidget::setCurrentIndex);
    // Selecting the first row also fires the connection above, so the stack starts on the
    // generation page.
    m_sidebar->setCurrentRow(int(Section::Generation));
}

QWidget *SettingsView::page(QWidget *pane)
{
    auto *scroll = new QScrollArea(m_pages);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport width and only scrolls vertically, so a wide pane shrinks
    // instead of scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->verticalScrollBar()->setStyle(FlatScrollBarStyle::shared());
    auto *content = new QWidget(scroll);
    auto *layout = new QVBoxLayout(content);
    // Room below the last block, so that it scrolls clear of the window's connection badge.
    layout->setContentsMargins(detailPadding, detailPadding, detailPadding, 2 * detailPadding);
    layout->addWidget(pane);
    layout->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QString SettingsView::title(Section section)
{
    // Looks up the static table, so it needs no view instance; section must be one of the table's
    // entries.
    return QLatin1String(sections[std::size_t(section)].title);
}

SettingsView::Section SettingsView::selectedSection() const
{
    // Reads the sidebar's current row back as a Section, using the same numbering as
    // setSelectedSection.
    return Section(m_sidebar->currentRow());
}

void SettingsView::setSelectedSection(Section section)
{
    m_sidebar->setCurrentRow(int(section));
}

QWidget *SettingsView::pane(Section section) const
{
    // Returns the pane itself, not the scroll page that wraps it in the stack.
    return m_panes.value(int(section));
}

void SettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs on every show after the base handler, so returning to Settings refreshes the model
    // again.
    m_model.activate();
}
