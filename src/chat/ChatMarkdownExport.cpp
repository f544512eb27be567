/*
 * Turns a chat session into Markdown and writes it either as one text or as a folder holding
 * copies of its images. Both exports build the text through markdownWith, and they differ only in
 * the callback that renders a message's image line. The plain export just names the file.
 * writeFolder first copies the images into a hidden staging folder and records each source's new
 * name, then links to those names. It writes the Markdown, renames the staging folder to its final
 * name last, and removes the staging folder on any failure after the cleanup lambda exists.
 */
#include "chat/ChatMarkdownExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QUrl>

#include <functional>

namespace ChatMarkdownExport {

namespace {

// The line that names a message's image, given its path.
using ImageLine = std::function<QString(const QString &path)>;

// Names the image by its file name only, in italics, with no link. The plain export uses it, and
// so does the folder export for images it could not copy.
QString plainImageLine(const QString &path)
{
    return QStringLiteral("_[Generated image: ") + QFileInfo(path).fileName() + QStringLiteral("]_\n\n");
}

QString createdText(const QDateTime &created, const QLocale &locale)
{
    // The time is converted to local time before formatting, so a UTC creation stamp shows in the
    // user's zone with the locale's long date and short time.
    const QDateTime local = created.toLocalTime();
    return locale.toString(local.date(), QLocale::LongFormat) + QLatin1Char(' ')
        + locale.toString(local.time(), QLocale::ShortFormat);
}

QString markdownWith(const ChatConversation &conversation, const QLocale &locale, const ImageLine &imageLine)
{
    QString text = QStringLiteral("# Chat with The Palettor\n\n");
    text
        += QStringLiteral("_") + createdText(conversation.createdAt, locale) + QStringLiteral("_\n\n---\n\n");
    // System messages are skipped with continue, so they get neither a speaker label nor a rule.
    // Every other message ends with its own "---" separator.
    for (const ChatMessage &message : conversation.messages) {
        switch (message.role) {
        case ChatMessage::Role::System:
            continue;
        case ChatMessage::Role::User:
            text += QStringLiteral("**You:** ");
            break;
        case ChatMessage::Role::Assistant:
            text += QStringLiteral("**The Palettor:** ");
            break;
        }
        text += message.content + QStringLiteral("\n\n");
        if (message.imagePath)
            text += imageLine(*message.imagePath);
        text += QStringLiteral("---\n\n");
    }
    return text;
}

// A name in the images folder that no other source has taken: "cover.png", "cover-2.png"...
QString freeName(const QString &fileName, const QSet<QString> &taken)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString name = fileName;
    // Counting starts at 2. With "cover.png" and "cover-2.png" taken, the loop tries "cover-2.png"
    // and then settles on "cover-3.png". completeBaseName keeps the dots before the last suffix,
    // so "a.b.png" becomes "a.b-2.png".
    for (int n = 2; taken.contains(name); ++n)
        name = info.completeBaseName() + QStringLiteral("-%1").arg(n) + suffix;
    return name;
}

} // namespace

QString markdown(const ChatConversation &conversation, const QLocale &locale)
{
    return markdownWith(conversation, locale, plainImageLine);
}

QString baseName(const ChatConversation &conversation)
{
    // The first 8 characters of the braceless id are its first hex group, uppercased.
    return QStringLiteral("palettor-chat-")
        + conversation.id.toString(QUuid::WithoutBraces).toUpper().left(8);
}

QString suggestedFileName(const ChatConversation &conversation)
{
    return baseName(conversation) + QStringLiteral(".md");
}

std::optional<QString> writeText(const QString &path, const QString &text)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed open,
    // write or commit leaves any existing file as it was. The first failure's errorString is
    // returned.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        return file.errorString();
    return std::nullopt;
}

std::variant<FolderWritten, FolderFailed> writeFolder(
    const ChatConversation &conversation, const QString &parent, const QLocale &locale)
{
    const QString base = baseName(conversation);
    const QDir parentDir(parent);
    if (!parentDir.exists())
        return FolderFailed{ QStringLiteral("The folder %1 does not exist.").arg(parent) };

    // Everything is written into a hidden folder first and renamed into place at the end.
    const QString staging = parentDir.filePath(QLatin1Char('.') + base + QStringLiteral(".partial-")
        + QUuid::createUuid().toString(QUuid::Id128).left(8));
    // The images subfolder is always made up front and is removed later if nothing was copied into
    // it.
    if (!parentDir.mkdir(QFileInfo(staging).fileName()) || !QDir(staging).mkdir(QStringLiteral("images")))
        return FolderFailed{ QStringLiteral("Could not create a folder in %1.").arg(parent) };
    // Every later failure goes through fail, which deletes the whole staging folder so no partial
    // export is left in parent.
    const auto fail = [&staging](const QString &error) {
        QDir(staging).removeRecursively();
        return FolderFailed{ error };
    };

    FolderWritten written;
    QHash<QString, QString> copies; // source path -> name in images/, or empty when unreadable
    QSet<QString> taken;
    for (const ChatMessage &message : conversation.messages) {
        // Each source path is handled once. A path seen before, even one found unreadable, is
        // skipped, so repeated images share one copy and missingImages lists each path once.
        if (message.role == ChatMessage::Role::System || !message.imagePath
            || copies.contains(*message.imagePath))
            continue;
        const QString source = *message.imagePath;
        // A path that is not a regular file is stored with an empty name, which the link callback
        // below reads as "use the plain line".
        if (!QFileInfo(source).isFile()) {
            copies.insert(source, QString());
            written.missingImages.append(source);
            continue;
        }
        const QString name = freeName(QFileInfo(source).fileName(), taken);
        QFile file(source);
        if (!file.copy(QDir(staging).filePath(QStringLiteral("images/") + name)))
            return fail(QStringLiteral("Could not copy %1: %2").arg(source, file.errorString()));
        // The name is marked taken only after the copy succeeds.
        taken.insert(name);
        copies.insert(source, name);
        ++written.imageCount;
    }
    const QString text = markdownWith(conversation, locale, [&copies](const QString &path) {
        const QString name = copies.value(path);
        if (name.isEmpty())
            return plainImageLine(path);
        // The alt text shows the name as it is, while the link target percent-encodes it, so
        // spaces and brackets in a file name cannot break the Markdown link.
        return QStringLiteral("![Generated image: ") + name + QStringLiteral("](images/")
            + QString::fromLatin1(QUrl::toPercentEncoding(name)) + QStringLiteral(")\n\n");
    });
    // Removing the empty images folder leaves an export without pictures holding only the Markdown
    // file.
    if (written.imageCount == 0)
        QDir(staging).rmdir(QStringLiteral("images"));
    const QString markdownName = base + QStringLiteral(".md");
    if (const auto error = writeText(QDir(staging).filePath(markdownName), text))
        return fail(*error);

    QString folder = parentDir.filePath(base);
    // The folder is numbered as "<base>", then "<base> (2)", "<base> (3)" and so on. The existence
    // check and the rename are separate steps, so a failed rename is still reported through fail.
    for (int n = 2; QFileInfo::exists(folder); ++n)
        folder = parentDir.filePath(base + QStringLiteral(" (%1)").arg(n));
    if (!QDir().rename(staging, folder))
        return fail(QStringLiteral("Could not name the export folder %1.").arg(folder));
    // The paths are filled only after the rename, so they point into the final folder and not into
    // staging.
    written.folder = folder;
    written.markdownPath = QDir(folder).filePath(markdownName);
    return written;
}

} // namespace ChatMarkdownExport
