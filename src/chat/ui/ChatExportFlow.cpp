/*
 * Exports a session. Each entry point opens a file dialog that deletes itself when closed, and its
 * fileSelected signal starts a coroutine. The coroutine runs the write on a QtConcurrent thread
 * and awaits it; afterwards a QPointer check lets a finish function run only while the flow still
 * exists. Markdown failures and folder failures are emitted as exportFailed. A written folder
 * shows a toast and emits folderWritten.
 */
#include "chat/ui/ChatExportFlow.h"

#include "chat/ChatMarkdownExport.h"
#include "shell/ToastManager.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

namespace {

QString startFolder()
{
    // Falls back to the home folder when the documents location does not exist.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

} // namespace

// Parented to the screen, the flow is destroyed with it; the coroutines check for that.
ChatExportFlow::ChatExportFlow(QWidget &screen) : QObject(&screen), m_screen(screen) { }

void ChatExportFlow::exportMarkdown(const ChatConversation &conversation)
{
    auto *panel = new QFileDialog(&m_screen, tr("Export Conversation"));
    panel->setObjectName(QStringLiteral("markdownSavePanel"));
    // open() returns at once, and the dialog deletes itself on close, so nothing here owns it
    // afterwards.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setNameFilters({ tr("Markdown (*.md)"), tr("Plain text (*.txt)") });
    panel->setDirectory(startFolder());
    panel->selectFile(ChatMarkdownExport::suggestedFileName(conversation));
    // Formatted now, in the user's locale: the session may change while the panel is open.
    const QString text = ChatMarkdownExport::markdown(conversation);
    connect(panel, &QFileDialog::fileSelected, this, [this, text](const QString &path) {
        // An empty selection writes nothing.
        if (!path.isEmpty())
            writeMarkdown(path, text);
    });
    panel->open();
}

// The coroutines only wait; what follows runs in plain functions. (GCC 12 destroys temporaries
// of a co_await expression twice, so nothing is built inside one.)
QCoro::Task<> ChatExportFlow::writeMarkdown(QString path, QString text)
{
    // The flow may be destroyed while the write runs. The QPointer becomes null then, and the
    // result is dropped.
    QPointer<ChatExportFlow> self(this);
    QFuture<std::optional<QString>> writing
        = QtConcurrent::run([path, text] { return ChatMarkdownExport::writeText(path, text); });
    const std::optional<QString> error = co_await writing;
    if (self)
        self->finishMarkdown(error);
}

void ChatExportFlow::finishMarkdown(const std::optional<QString> &error)
{
    // No value means the write succeeded and nothing is emitted. An error with no text is reported
    // as "Unknown error".
    if (error)
        emit exportFailed(error->isEmpty() ? tr("Unknown error") : *error);
}

void ChatExportFlow::exportWithImages(const ChatConversation &conversation)
{
    auto *panel = new QFileDialog(&m_screen, tr("Choose a Folder for the Export"));
    panel->setObjectName(QStringLiteral("folderExportPanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly);
    panel->setLabelText(QFileDialog::Accept, tr("Export Here"));
    panel->setDirectory(startFolder());
    // The conversation is copied when the panel opens, so later changes to the session do not
    // reach this export.
    connect(panel, &QFileDialog::fileSelected, this, [this, conversation](const QString &folder) {
        if (!folder.isEmpty())
            writeFolder(conversation, folder);
    });
    panel->open();
}

QCoro::Task<> ChatExportFlow::writeFolder(ChatConversation conversation, QString parent)
{
    QPointer<ChatExportFlow> self(this);
    // The locale is taken on the main thread and handed to the worker.
    const QLocale locale;
    auto writing = QtConcurrent::run([conversation, parent, locale] {
        return ChatMarkdownExport::writeFolder(conversation, parent, locale);
    });
    const auto result = co_await writing;
    if (self)
        self->finishFolder(result);
}

void ChatExportFlow::finishFolder(
    const std::variant<ChatMarkdownExport::FolderWritten, ChatMarkdownExport::FolderFailed> &result)
{
    if (const auto *failed = std::get_if<ChatMarkdownExport::FolderFailed>(&result)) {
        emit exportFailed(failed->error);
        return;
    }
    const auto &written = std::get<ChatMarkdownExport::FolderWritten>(result);
    const qsizetype lost = written.missingImages.size();
    // The suffix depends on the count: 0 adds nothing, 1 uses the singular, and 3 gives " (3
    // images could not be found)".
    const QString missing = lost == 0 ? QString()
        : lost == 1                   ? tr(" (1 image could not be found)")
                                      : tr(" (%1 images could not be found)").arg(lost);
    // The folder is shown with the platform's native separators.
    ToastManager::shared().show(
        tr("Exported to %1").arg(QDir::toNativeSeparators(written.folder)) + missing, ToastStyle::Success);
    emit folderWritten(written.folder);
}
