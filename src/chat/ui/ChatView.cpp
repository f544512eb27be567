/*
 * Builds the chat screen: a horizontal splitter holds the session sidebar and a column whose
 * stacked pages switch between the empty state and the transcript, above a divider and the input
 * bar. The store, send flow, message model and session model are members, and the child widgets
 * get references to them. Signals route suggestions into the send flow, image clicks and menus
 * into the image actions, and sidebar export requests into the export flow, whose failures become
 * a window-modal alert. The message count decides which page shows, and the store's load and
 * change signals keep a session present.
 */
#include "chat/ui/ChatView.h"

#include "backend/BackendViewModel.h"
#include "chat/ui/ChatEmptyState.h"
#include "chat/ui/ChatExportFlow.h"
#include "chat/ui/ChatImageActions.h"
#include "chat/ui/ChatInputBar.h"
#include "chat/ui/ChatSidebar.h"
#include "chat/ui/ChatTranscriptView.h"
#include "kit/TextStyles.h"
#include "shell/MotionPreference.h"
#include "shell/ToastManager.h"

#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Seconds the unreadable-sessions toast stays up; its text runs to two sentences.
constexpr double unreadableToastSeconds = 8.0;

} // namespace

// The initialiser list depends on the header's declaration order: m_store is declared before
// m_flow, m_messages and m_sessions, so it is built before they take a reference to it.
ChatView::ChatView(BackendViewModel &backend, AppNotifier &notifier, ImageCache &cache,
    const QString &savePath, QWidget *parent)
    : QWidget(parent), m_backend(backend), m_store(savePath), m_flow(backend, m_store), m_messages(m_store),
      m_sessions(m_store)
{
    setObjectName(QStringLiteral("chatView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // With collapsing turned off, neither pane can be dragged down to zero width.
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("chatSplitter"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(1);
    m_splitter->setStyleSheet(QStringLiteral("QSplitter#chatSplitter::handle { background: palette(mid); }"));
    layout->addWidget(m_splitter);

    m_sidebar = new ChatSidebar(m_store, m_sessions, m_splitter);
    m_splitter->addWidget(m_sidebar);

    auto *column = new QWidget(m_splitter);
    column->setObjectName(QStringLiteral("chatColumn"));
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    m_pages = new QStackedWidget(column);
    m_empty = new ChatEmptyState(m_pages);
    m_transcript = new ChatTranscriptView(m_messages, cache, m_pages);
    m_pages->addWidget(m_empty);
    m_pages->addWidget(m_transcript);
    columnLayout->addWidget(m_pages, 1);
    columnLayout->addWidget(TextStyle::divider(column));
    m_input = new ChatInputBar(m_flow, column);
    columnLayout->addWidget(m_input);
    m_splitter->addWidget(column);
    // Only the column stretches, so width gained by the window goes to the conversation and not
    // the sidebar.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({ ChatSidebar::idealSidebarWidth, 10000 });

    m_imageActions = new ChatImageActions(notifier, cache, *this);
    m_export = new ChatExportFlow(*this);

    // The chosen text goes to the send flow, then focus moves to the input bar so the user can go
    // on typing without clicking.
    connect(m_empty, &ChatEmptyState::suggestionChosen, this, [this](const QString &text) {
        m_flow.chooseSuggestion(text);
        m_input->setFocus();
    });
    connect(m_transcript, &ChatTranscriptView::imageActivated, m_imageActions, &ChatImageActions::open);
    // popup() does not block, so the transcript keeps running while the image menu is open.
    connect(m_transcript, &ChatTranscriptView::imageMenuRequested, this,
        [this](const QString &path, const QPoint &at) { m_imageActions->menu(path)->popup(at); });
    // Both export paths report through the same alert.
    connect(m_imageActions, &ChatImageActions::exportFailed, this, &ChatView::showExportError);
    connect(m_export, &ChatExportFlow::exportFailed, this, &ChatView::showExportError);
    connect(m_sidebar, &ChatSidebar::exportMarkdownRequested, this, &ChatView::exportMarkdown);
    connect(m_sidebar, &ChatSidebar::exportFolderRequested, this, &ChatView::exportWithImages);

    // A reset and a count change can each move the count to or from zero, which flips the shown
    // page.
    connect(&m_messages, &QAbstractItemModel::modelReset, this, &ChatView::updateContent);
    connect(&m_messages, &ChatMessageListModel::messageCountChanged, this, &ChatView::updateContent);
    // Seeds the current flag before connecting, so a backend that is already thinking shows at
    // once; later changes come through the connection.
    m_messages.setThinking(m_backend.isThinking());
    connect(
        &m_backend, &BackendViewModel::isThinkingChanged, &m_messages, &ChatMessageListModel::setThinking);

    // There is always a session to type into, once the stored ones are known.
    connect(&m_store, &ChatConversationStore::loaded, this, &ChatView::ensureSession);
    // Also runs on every change, so removing the last session is followed by a new empty one.
    connect(&m_store, &ChatConversationStore::conversationsChanged, this, &ChatView::ensureSession);
    // An empty path means the unreadable file could not be moved aside, and the toast says new
    // sessions are not saved.
    connect(&m_store, &ChatConversationStore::unreadableFileFound, this, [](const QString &kept) {
        const QString where = kept.isEmpty()
            ? tr("They could not be kept aside, so new sessions are not saved.")
            : tr("The file was kept as %1.").arg(kept);
        ToastManager::shared().show(tr("Earlier chat sessions could not be read. ") + where,
            ToastStyle::Error, unreadableToastSeconds);
    });
    // Picks the first page by hand, since no count signal has fired yet.
    updateContent();
}

ChatView::~ChatView() = default;

void ChatView::setMotionPreference(const MotionPreference &motion)
{
    m_transcript->setReduceMotion(motion.reduceMotion());
    connect(
        &motion, &MotionPreference::reduceMotionChanged, m_transcript, &ChatTranscriptView::setReduceMotion);
}

void ChatView::ensureSession()
{
    // Until the first load the list is unknown, so nothing is created; once loaded, an empty list
    // gets one new session.
    if (m_store.isLoaded() && m_store.conversations().isEmpty())
        m_store.createNew();
}

bool ChatView::isShowingEmptyState() const
{
    return m_pages->currentWidget() == m_empty;
}

void ChatView::updateContent()
{
    // The cast gives both branches of the conditional one pointer type.
    m_pages->setCurrentWidget(
        m_messages.messageCount() == 0 ? static_cast<QWidget *>(m_empty) : m_transcript);
}

void ChatView::exportMarkdown()
{
    // With no current conversation nothing is exported and no alert appears.
    if (const std::optional<ChatConversation> current = m_store.currentConversation())
        m_export->exportMarkdown(*current);
}

void ChatView::exportWithImages()
{
    if (const std::optional<ChatConversation> current = m_store.currentConversation())
        m_export->exportWithImages(*current);
}

void ChatView::showExportError(const QString &error)
{
    // An empty message becomes "Unknown error"; the text stays readable through exportError()
    // while the alert is open.
    m_exportError = error.isEmpty() ? tr("Unknown error") : error;
    auto *alert
        = new QMessageBox(QMessageBox::Warning, tr("Export Error"), *m_exportError, QMessageBox::Ok, this);
    alert->setObjectName(QStringLiteral("exportErrorAlert"));
    // The alert deletes itself on close and open() returns at once; finishing it clears the stored
    // error.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    connect(alert, &QMessageBox::finished, this, [this] { m_exportError.reset(); });
    alert->open();
}
