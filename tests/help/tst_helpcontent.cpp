// The help pages as data: every engine and chat provider Settings offers here is described, and
// no page speaks of another desktop's services.

#include "help/HelpContent.h"
#include "settings/SettingsChoices.h"

#include <QTest>

namespace {

QStringList itemTitles(const HelpSection &section)
{
    QStringList titles;
    for (const HelpBlock &block : section.content) {
        if (const auto *item = std::get_if<HelpItem>(&block))
            titles << item->title;
    }
    return titles;
}

// Flattens a page into one string for word searches: items and steps give their title and content,
// link rows give each link's text, shortcut rows give keys and action, and any other block kind
// gives its text member, so a new block kind without a text member stops this from compiling.
QString allText(const HelpSection &section)
{
    QStringList texts{ section.title };
    for (const HelpBlock &block : section.content) {
        std::visit(
            [&texts](const auto &part) {
                using Part = std::decay_t<decltype(part)>;
                if constexpr (std::is_same_v<Part, HelpItem> || std::is_same_v<Part, HelpStep>)
                    texts << part.title << part.content;
                else if constexpr (std::is_same_v<Part, HelpLinkRow>) {
                    for (const HelpLink &link : part.links)
                        texts << link.text;
                } else if constexpr (std::is_same_v<Part, ShortcutRow>)
                    texts << part.keys << part.action;
                else
                    texts << part.text;
            },
            block);
    }
    // Joining with newlines keeps a searched word from matching across the end of one part and the
    // start of the next.
    return texts.join(QLatin1Char('\n'));
}

// All three addresses are filled, so the help pages include every passage that depends on a link
// being present.
const HelpLinks everyLink{ QStringLiteral("https://studio.example.org"),
    QStringLiteral("https://coffee.example.org/maker"),
    QStringLiteral("https://sponsors.example.org/maker") };

} // namespace

class HelpContentTest : public QObject {
    Q_OBJECT

private slots:
    void everyOfferedChoiceHasItsOwnDescription()
    {
        const HelpSection engines = helpSection(HelpTopic::Backends, everyLink);
        // Labels must equal item titles exactly, since QStringList::contains is case-sensitive
        // here; a failure names the label with no item.
        for (const ImageBackendChoice &choice : offeredImageBackends(BackendPlatform{}))
            QVERIFY2(itemTitles(engines).contains(choice.label), qPrintable(choice.label));
        const HelpSection providers = helpSection(HelpTopic::LLMProviders, everyLink);
        for (const ChatProviderChoice &choice : offeredChatProviders(BackendPlatform{}))
            QVERIFY2(itemTitles(providers).contains(choice.label), qPrintable(choice.label));
        // Every item on both pages needs non-empty content, including items that match no offered
        // choice.
        for (const HelpSection &section : { engines, providers }) {
            for (const HelpBlock &block : section.content) {
                if (const auto *item = std::get_if<HelpItem>(&block))
                    QVERIFY2(!item->content.isEmpty(), qPrintable(item->title));
            }
        }
    }

    void pagesNameThisDesktopsServices_data()
    {
        QTest::addColumn<QString>("word");
        // Each word also serves as its row name; the search below ignores case, so a lower-case
        // form on any page also fails.
        for (const char *word :
            { "Finder", "Keychain", "Cmd+", "⌘", "on your Mac", "unified memory", "~47s" })
            QTest::newRow(word) << QString::fromUtf8(word);
    }
    void pagesNameThisDesktopsServices()
    {
        QFETCH(QString, word);
        // One shortcut group is passed so the shortcut page has rows, and their keys and actions
        // are searched along with the rest.
        const QList<ShortcutGroup> shortcuts{ { QStringLiteral("Navigation"),
            { { QStringLiteral("Ctrl+1"), QStringLiteral("Go to The Palettor") } } } };
        for (const HelpTopicInfo &topic : helpTopics()) {
            // Every topic from helpTopics is built and searched, so a new topic is checked without
            // changing this test.
            const QString text = allText(helpSection(topic.topic, everyLink, shortcuts));
            QVERIFY2(!text.contains(word, Qt::CaseInsensitive), qPrintable(topic.title));
        }
    }

    // The titles must match in full, so the macOS-only note has to stay inside the item title
    // itself.
    void macOnlyEnginesAreSaidToBeMacOnly()
    {
        const QStringList engines = itemTitles(helpSection(HelpTopic::Backends, everyLink));
        const QStringList providers = itemTitles(helpSection(HelpTopic::LLMProviders, everyLink));
        QVERIFY(engines.contains(QStringLiteral("mflux (MLX, macOS only)")));
        QVERIFY(providers.contains(QStringLiteral("MLX Local (macOS only)")));
        QVERIFY(providers.contains(QStringLiteral("Built-in offline Palettor")));
    }
};

// No widgets are built here, so the test runs without a GUI application object.
QTEST_GUILESS_MAIN(HelpContentTest)
#include "tst_helpcontent.moc"
