/*
 * Builds the sidebar column: a gradient header with the agent's avatar and name, a bar with the
 * Export split button and New, and a list view over the session model drawn by
 * ChatSessionDelegate. The list's current row and the store's current conversation are kept in
 * step both ways. Moving the row sets the store's current id, and store or model changes run
 * showCurrent, which selects and scrolls to that id's row or clears the selection. Export requests
 * leave through signals, and New and Delete go straight to the store.
 */
#include "chat/ui/ChatSidebar.h"

#include "chat/AgentModel.h"
#include "chat/ChatConversationStore.h"
#include "chat/ChatSessionListModel.h"
#include "chat/ui/ChatAvatar.h"
#include "chat/ui/ChatSessionDelegate.h"
#include "kit/FlatScrollBarStyle.h"
#include "kit/Icons.h"
#include "kit/TextStyles.h"
#include "kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int headerAvatarSize = 24;

// The header's background: the studio gradient.
class StudioHeader : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The gradient is rebuilt on each paint from the current size and layout direction, so
        // resizing or a right-to-left layout repaints it correctly.
        painter.fillRect(rect(), Theme::studioHeader(rect(), layoutDirection()));
    }
};

// Tool tip and accessible name are separate, so screen readers get a short name while hovering
// shows the longer hint.
QToolButton *barButton(const QString &icon, const QString &tooltip, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(Icons::paletteIcon(icon));
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setToolTip(tooltip);
    button->setAccessibleName(name);
    return button;
}

} // namespace

ChatSidebar::ChatSidebar(ChatConversationStore &store, ChatSessionListModel &sessions, QWidget *parent)
    : QWidget(parent), m_store(store), m_sessions(sessions)
{
    setObjectName(QStringLiteral("chatSidebar"));
    // The header and bar are laid out for this width range; the window keeps the sidebar between
    // these bounds.
    setMinimumWidth(minimumSidebarWidth);
    setMaximumWidth(maximumSidebarWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(TextStyle::divider(this));
    column->addWidget(buildSessionsBar());
    column->addWidget(TextStyle::divider(this));

    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("sessionList"));
    m_list->setAccessibleName(QStringLiteral("Sessions"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setModel(&m_sessions);
    m_list->setItemDelegate(new ChatSessionDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->verticalScrollBar()->setStyle(FlatScrollBarStyle::shared());
    m_list->setMouseTracking(true);
    // With a custom policy the view emits customContextMenuRequested with a point in viewport
    // coordinates, handled below.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Transparent base and viewport let the sidebar's own background show behind the rows the
    // delegate paints.
    QPalette clear = m_list->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_list->setPalette(clear);
    m_list->viewport()->setAutoFillBackground(false);
    column->addWidget(m_list, 1);

    // An invalid current index, as after the model resets, is ignored so the store keeps its
    // current conversation.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) {
            if (current.isValid())
                m_store.setCurrentConversation(m_sessions.idAt(current.row()));
        });
    connect(m_list, &QListView::customContextMenuRequested, this, [this](const QPoint &at) {
        const QModelIndex index = m_list->indexAt(at);
        if (index.isValid())
            sessionMenu(index)->popup(m_list->viewport()->mapToGlobal(at));
    });
    connect(&m_store, &ChatConversationStore::currentConversationChanged, this, &ChatSidebar::showCurrent);
    // A reset or a moved row can put the current session on another row, so the selection is
    // placed again.
    connect(&m_sessions, &QAbstractItemModel::modelReset, this, &ChatSidebar::showCurrent);
    connect(&m_sessions, &QAbstractItemModel::rowsMoved, this, &ChatSidebar::showCurrent);
    showCurrent();
}

QWidget *ChatSidebar::buildHeader()
{
    auto *header = new StudioHeader(this);
    header->setObjectName(QStringLiteral("chatHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    auto *avatar = new QLabel(header);
    avatar->setObjectName(QStringLiteral("headerAvatar"));
    avatar->setPixmap(ChatAvatar::pixmap(headerAvatarSize, devicePixelRatioF()));
    row->addWidget(avatar);
    QLabel *name = TextStyle::caption(StudioAgents::displayName(StudioAgent::Palettor), header);
    name->setObjectName(QStringLiteral("agentName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    row->addWidget(name, 1);
    return header;
}

QWidget *ChatSidebar::buildSessionsBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("sessionsBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 4, 6, 4);
    row->setSpacing(2);
    QLabel *heading = TextStyle::sectionTitle(QStringLiteral("Sessions"), bar);
    heading->setObjectName(QStringLiteral("sessionsHeading"));
    heading->setToolTip(QStringLiteral("Each session keeps a separate conversation history"));
    row->addWidget(heading, 1);

    m_export = barButton(QStringLiteral("square.and.arrow.up"),
        QStringLiteral("Export conversation as Markdown"), QStringLiteral("Export conversation"), bar);
    m_export->setObjectName(QStringLiteral("exportButton"));
    m_export->setText(QStringLiteral("Export"));
    m_export->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // In this mode a click on the button itself exports Markdown, while its arrow opens the menu
    // with both choices.
    m_export->setPopupMode(QToolButton::MenuButtonPopup);
    auto *menu = new QMenu(m_export);
    menu->setObjectName(QStringLiteral("exportMenu"));
    QAction *markdown = menu->addAction(QStringLiteral("Export as Markdown..."));
    markdown->setObjectName(QStringLiteral("exportMarkdownAction"));
    QAction *folder = menu->addAction(QStringLiteral("Export with Images..."));
    folder->setObjectName(QStringLiteral("exportFolderAction"));
    folder->setToolTip(QStringLiteral("A folder with the Markdown and a copy of every image of the session"));
    m_export->setMenu(menu);
    connect(m_export, &QToolButton::clicked, this, &ChatSidebar::exportMarkdownRequested);
    connect(markdown, &QAction::triggered, this, &ChatSidebar::exportMarkdownRequested);
    connect(folder, &QAction::triggered, this, &ChatSidebar::exportFolderRequested);
    row->addWidget(m_export);

    m_new = barButton(QStringLiteral("plus"), QStringLiteral("Start a new conversation"),
        QStringLiteral("New session"), bar);
    m_new->setObjectName(QStringLiteral("newSessionButton"));
    connect(m_new, &QToolButton::clicked, &m_store, &ChatConversationStore::createNew);
    row->addWidget(m_new);
    return bar;
}

QMenu *ChatSidebar::sessionMenu(const QModelIndex &index)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("sessionMenu"));
    // The menu deletes itself once closed, so every right-click builds a fresh one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *remove = menu->addAction(
        Icons::icon(QStringLiteral("trash"), QColor(0xd9, 0x30, 0x25)), QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("deleteSessionAction"));
    // The id, not the row, is captured, so Delete still targets this session if rows move while
    // the menu is open.
    const QUuid id = m_sessions.idAt(index.row());
    connect(remove, &QAction::triggered, &m_store, [this, id] { m_store.deleteConversation(id); });
    return menu;
}

void ChatSidebar::showCurrent()
{
    const std::optional<QUuid> current = m_store.currentId();
    // Export needs a current session and is disabled without one.
    m_export->setEnabled(current.has_value());
    const QModelIndex index = current ? m_sessions.indexOfId(*current) : QModelIndex();
    // Setting the current index only when it differs stops a loop: currentChanged would call
    // setCurrentConversation again, which would land back here.
    if (index.isValid() && index != m_list->currentIndex()) {
        m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_list->scrollTo(index);
    } else if (!index.isValid()) {
        // Only the selection is cleared; the current index stays, so no currentChanged goes back
        // to the store.
        m_list->selectionModel()->clearSelection();
    }
}
