/*
 * Checks ChatMarkdownExport: turning a conversation into Markdown text, the suggested file name,
 * writing text to a path, and exporting a folder that holds the Markdown file and copies of the
 * images it links. exchange builds a fixed three-message conversation with a known id, so every
 * name derived from the id is predictable. writeImage makes small solid-colour PNGs, so a copied
 * image can later be told apart by the colour of its first pixel. writeText reports failure as an
 * optional error text, and writeFolder returns a variant of FolderWritten or FolderFailed.
 */
#include "chat/ChatMarkdownExport.h"
#include "chat/ChatTestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace ChatTest;
using Role = ChatMessage::Role;

namespace {

// Passed to every export call so the weekday and month names in the header come out in English
// whatever the machine's locale is.
const QLocale english(QLocale::English, QLocale::UnitedStates);

// User, system and assistant messages in that order; imagePath goes only on the assistant message,
// so each test can choose whether the reply carries a picture.
ChatConversation exchange(const QString &imagePath)
{
    // Created at the shared epoch from ChatTestSupport, which fixes the timestamp line that
    // markdown() writes under the heading.
    ChatConversation conversation = ChatConversation::make(epoch);
    // Fixed id whose first eight characters, 3F2504E0, appear in every expected file and folder
    // name below.
    conversation.id = QUuid::fromString(QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
    conversation.addMessage(ChatMessage::make(Role::User, "A jazz cover"));
    // The expected Markdown never shows this text, which proves the export leaves system messages
    // out.
    conversation.addMessage(ChatMessage::make(Role::System, "Keep it short"));
    conversation.addMessage(ChatMessage::make(Role::Assistant, "Smoky blues", imagePath));
    return conversation;
}

QString writeImage(const QString &path, QColor colour)
{
    // Creates subfolders such as one/ and two/ first, since QImage::save does not create missing
    // directories.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Each image is filled with one colour, so pixel (0,0) of a copy shows which source file it
    // came from.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "PNG");
    return path;
}

} // namespace

class ChatMarkdownExportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void oneExchangeWithAnImage();
    void suggestedNameTakesTheIdsFirstEightCharacters();
    void aWriteFailureIsDescribed();
    void theFolderHoldsTheImagesItLinks();
    void aSecondFolderExportTakesAFreshName();
};

void ChatMarkdownExportTest::initTestCase()
{
    // Set before any test runs so the conversation time is formatted as UTC, not in the machine's
    // zone.
    qputenv("TZ", "UTC");
}

void ChatMarkdownExportTest::oneExchangeWithAnImage()
{
    // The path need not exist: markdown() only puts the file name, cover.png, into the text.
    const QString text
        = ChatMarkdownExport::markdown(exchange(QStringLiteral("/art/renders/cover.png")), english);
    // Heading with the agent's display name, italic timestamp, then a --- separator after each
    // shown message; the user is labelled You, the assistant by the display name, and the image
    // appears as an italic placeholder naming the file rather than as a link.
    QCOMPARE(text,
        QStringLiteral("# Chat with The Palettor\n\n"
                       "_Friday, March 14, 2025 9:00 AM_\n\n---\n\n"
                       "**You:** A jazz cover\n\n---\n\n"
                       "**The Palettor:** Smoky blues\n\n_[Generated image: cover.png]_\n\n---\n\n"));
}

void ChatMarkdownExportTest::suggestedNameTakesTheIdsFirstEightCharacters()
{
    // Name = palettor-chat- + first eight characters of the id + .md; no image is needed for this.
    QCOMPARE(
        ChatMarkdownExport::suggestedFileName(exchange({})), QStringLiteral("palettor-chat-3F2504E0.md"));
}

void ChatMarkdownExportTest::aWriteFailureIsDescribed()
{
    QTemporaryDir dir;
    // The missing-folder parent is never created, so the write has to fail and report why.
    const QString path = dir.filePath(QStringLiteral("missing-folder/chat.md"));
    const auto error = ChatMarkdownExport::writeText(path, QStringLiteral("text"));
    QVERIFY(error);
    QVERIFY(!error->isEmpty());
    // Success returns an empty optional, and the text is stored as UTF-8: é becomes the two bytes
    // C3 A9.
    QVERIFY(!ChatMarkdownExport::writeText(dir.filePath(QStringLiteral("chat.md")), QStringLiteral("é")));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("chat.md"))), QByteArray("\xc3\xa9"));
}

void ChatMarkdownExportTest::theFolderHoldsTheImagesItLinks()
{
    // sources holds the originals and target receives the export; both are deleted when the test
    // ends.
    QTemporaryDir sources, target;
    // Two images share a file name, one name has a space, and one file is gone.
    ChatConversation conversation = exchange(writeImage(sources.filePath("one/cover.png"), Qt::red));
    conversation.addMessage(ChatMessage::make(Role::User, "Again"));
    conversation.addMessage(
        ChatMessage::make(Role::Assistant, "Bluer", writeImage(sources.filePath("two/cover.png"), Qt::blue)));
    conversation.addMessage(
        ChatMessage::make(Role::Assistant, "Wider", writeImage(sources.filePath("my art.png"), Qt::green)));
    // gone.png is never written, so this message links a file that does not exist.
    conversation.addMessage(ChatMessage::make(Role::Assistant, "Lost", sources.filePath("gone.png")));
    // Reuses the first red image's exact path to check how a repeated source is counted and
    // linked.
    conversation.addMessage(
        ChatMessage::make(Role::Assistant, "Same red again", sources.filePath("one/cover.png")));

    // Exports into target; the result is a variant, checked to be FolderWritten before it is read.
    const auto result = ChatMarkdownExport::writeFolder(conversation, target.path(), english);
    QVERIFY(std::holds_alternative<ChatMarkdownExport::FolderWritten>(result));
    const auto written = std::get<ChatMarkdownExport::FolderWritten>(result);
    // The folder is named by baseName, the suggested file name without .md.
    QCOMPARE(written.folder, target.filePath(QStringLiteral("palettor-chat-3F2504E0")));
    // Three images are copied: the red, blue and green files; the repeated red path is counted
    // once, and gone.png is not counted.
    QCOMPARE(written.imageCount, 3);
    QCOMPARE(written.missingImages, QStringList{ sources.filePath("gone.png") });
    // Only the finished folder remains in target, so no temporary files are left beside it.
    QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{ "palettor-chat-3F2504E0" }); // nothing left half-written

    // markdownPath points at the Markdown file inside the written folder.
    const QString text = QString::fromUtf8(readFile(written.markdownPath));
    QVERIFY(text.startsWith(QStringLiteral("# Chat with The Palettor\n\n")));
    // A missing image keeps the plain placeholder instead of an image link.
    QVERIFY(text.contains(QStringLiteral("_[Generated image: gone.png]_")));
    // Captures the alt text and the link target of every Markdown image link, ![Generated image:
    // name](target).
    const QRegularExpression link(QStringLiteral("!\\[Generated image: ([^\\]]+)\\]\\(([^)]+)\\)"));
    QList<QColor> linked;
    for (const QRegularExpressionMatch &match : link.globalMatch(text)) {
        // Link targets may be percent-encoded, for example the space in my art.png, so they are
        // decoded before the file is opened.
        const QString relative = QUrl::fromPercentEncoding(match.captured(2).toUtf8());
        // Links are relative to the export folder, so the folder still works when it is moved.
        QVERIFY2(!QDir::isAbsolutePath(relative), qPrintable(relative));
        const QImage image(QDir(written.folder).filePath(relative));
        QVERIFY2(!image.isNull(), qPrintable(relative));
        linked.append(image.pixelColor(0, 0));
    }
    // Four links, in message order: red, blue, green, red; the two files both named cover.png got
    // separate copies, so the blue one did not overwrite the red one.
    QCOMPARE(linked, (QList<QColor>{ Qt::red, Qt::blue, Qt::green, Qt::red }));
}

void ChatMarkdownExportTest::aSecondFolderExportTakesAFreshName()
{
    QTemporaryDir target;
    const ChatConversation conversation = exchange({});
    // The first export takes the plain base name.
    QVERIFY(std::holds_alternative<ChatMarkdownExport::FolderWritten>(
        ChatMarkdownExport::writeFolder(conversation, target.path(), english)));
    // Same conversation and target again: the base name is taken, so this export must pick another
    // name.
    const auto second = ChatMarkdownExport::writeFolder(conversation, target.path(), english);
    // The clashing name gets a " (2)" suffix; std::get throws if the result is not FolderWritten,
    // which fails the test.
    QCOMPARE(std::get<ChatMarkdownExport::FolderWritten>(second).folder,
        target.filePath(QStringLiteral("palettor-chat-3F2504E0 (2)")));
    // The nowhere folder does not exist, so the export returns FolderFailed with a non-empty error
    // text.
    const auto failed = ChatMarkdownExport::writeFolder(conversation, target.filePath("nowhere"), english);
    QVERIFY(!std::get<ChatMarkdownExport::FolderFailed>(failed).error.isEmpty());
}

QTEST_GUILESS_MAIN(ChatMarkdownExportTest)
#include "tst_chatmarkdownexport.moc"
