// The help window: each topic's page with its heading and icon, the maker's links only when this
// build has their addresses, and every control named for a screen reader.

#include "help/ui/HelpView.h"
#include "support/AccessibleNames.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

namespace {

const HelpLinks everyLink{ QStringLiteral("https://studio.example.org"),
    QStringLiteral("https://coffee.example.org/maker"),
    QStringLiteral("https://sponsors.example.org/maker") };

// Two groups in a fixed order, so the shortcut test can check that groups keep the order they are
// given in.
const QList<ShortcutGroup> someShortcuts{
    { QStringLiteral("Navigation"), { { QStringLiteral("Ctrl+1"), QStringLiteral("Go to The Palettor") } } },
    { QStringLiteral("Backend"),
        { { QStringLiteral("Ctrl+Shift+R"), QStringLiteral("Reconnect backend") } } },
};

// findChildren searches recursively and returns children in creation order, so the result lists
// every tool button on the page in that order, link or not.
QStringList linkTexts(QWidget *page)
{
    QStringList texts;
    for (QToolButton *button : page->findChildren<QToolButton *>())
        texts << button->text();
    return texts;
}

} // namespace

// QTest data columns need these custom types registered with the meta-type system, or addColumn
// and QFETCH fail to compile.
Q_DECLARE_METATYPE(HelpLinks)
Q_DECLARE_METATYPE(HelpTopic)

class HelpViewTest : public QObject {
    Q_OBJECT

private slots:
    void eachTopicShowsItsHeadingAndIcon_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("listTitle");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("icon");
        // Row order must match the list's order, because the test reaches a row by pressing Down
        // that many times and casts the row number to HelpTopic.
        const QList<std::array<const char *, 3>> topics{
            { "Getting Started", "Welcome to Pictavia", "star.fill" },
            { "The Palettor", "The Palettor", "paintbrush" },
            { "Generating Images", "Generating Images", "wand.and.stars" },
            { "Gallery", "Gallery", "photo.on.rectangle.angled" },
            { "Image Backends", "Image Generation Backends", "cpu" },
            { "Chat LLM Providers", "Chat LLM Providers", "brain" },
            { "Studio Integration", "Studio Integration & Ecosystem", "link" },
            { "Keyboard Shortcuts", "Keyboard Shortcuts", "keyboard" },
        };
        for (int row = 0; row < topics.size(); ++row) {
            const auto &[title, heading, icon] = topics[row];
            QTest::newRow(title) << row << title << heading << icon;
        }
    }
    void eachTopicShowsItsHeadingAndIcon()
    {
        QFETCH(int, row);
        QFETCH(QString, listTitle);
        QFETCH(QString, heading);
        QFETCH(QString, icon);
        // A new view starts on Getting Started at row 0, which the Down presses below count from.
        HelpView view(someShortcuts, everyLink);
        view.show();
        auto *topics = view.findChild<QListWidget *>(QStringLiteral("helpTopics"));
        QCOMPARE(topics->count(), 8);
        QCOMPARE(view.selectedTopic(), HelpTopic::GettingStarted);
        QCOMPARE(topics->item(row)->text(), listTitle);

        // Chosen with the keyboard, as from the list.
        topics->setFocus();
        // For row 3, three Down presses move the selection from row 0 to row 3, which must then be
        // HelpTopic(3).
        for (int step = 0; step < row; ++step)
            QTest::keyClick(topics, Qt::Key_Down);
        QCOMPARE(view.selectedTopic(), HelpTopic(row));
        QCOMPARE(view.page()->findChild<QLabel *>(QStringLiteral("helpHeading"))->text(), heading);
        QCOMPARE(view.page()
                     ->findChild<QLabel *>(QStringLiteral("helpHeadingIcon"))
                     ->property("iconName")
                     .toString(),
            icon);
        // The icon name must resolve to a real image, not only be stored as a property.
        QVERIFY(!view.page()->findChild<QLabel *>(QStringLiteral("helpHeadingIcon"))->pixmap().isNull());
        // unnamedInteractiveElements is called a second time only to list the unnamed controls in
        // the failure message.
        QVERIFY2(unnamedInteractiveElements(&view).isEmpty(),
            qPrintable(unnamedInteractiveElements(&view).join(", ")));
    }

    void theShortcutPageShowsTheGroupsItIsGiven()
    {
        HelpView view(someShortcuts, everyLink);
        view.setSelectedTopic(HelpTopic::Shortcuts);
        QStringList texts;
        for (QLabel *label : view.page()->findChildren<QLabel *>())
            texts << label->text();
        for (const QString &text :
            { "Navigation", "Ctrl+1", "Go to The Palettor", "Backend", "Ctrl+Shift+R", "Reconnect backend" })
            QVERIFY2(texts.contains(text), qPrintable(text));
        // Labels come back in creation order, so a group's name must come before its keys and the
        // first group before the second.
        QVERIFY(texts.indexOf("Navigation") < texts.indexOf("Ctrl+1"));
        QVERIFY(texts.indexOf("Ctrl+1") < texts.indexOf("Backend"));
    }

    void theMakersLinksShowOnlyWithTheirAddresses_data()
    {
        QTest::addColumn<HelpTopic>("topic");
        QTest::addColumn<HelpLinks>("links");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("no addresses") << HelpTopic::GettingStarted << HelpLinks{} << QStringList{};
        // Only the middle field of HelpLinks is filled, so exactly one donation button should
        // appear.
        QTest::newRow("coffee only") << HelpTopic::GettingStarted
                                     << HelpLinks{ {}, "https://c.example.org", {} }
                                     << QStringList{ "Buy Me a Coffee" };
        QTest::newRow("both donations")
            << HelpTopic::GettingStarted << everyLink << QStringList{ "Buy Me a Coffee", "GitHub Sponsors" };
        QTest::newRow("no site") << HelpTopic::StudioIntegration << HelpLinks{} << QStringList{};
        // The site button shows the address's host name, not the full address.
        QTest::newRow("site") << HelpTopic::StudioIntegration << everyLink
                              << QStringList{ "studio.example.org" };
    }
    void theMakersLinksShowOnlyWithTheirAddresses()
    {
        QFETCH(HelpTopic, topic);
        QFETCH(HelpLinks, links);
        QFETCH(QStringList, shown);
        HelpView view(someShortcuts, links);
        view.setSelectedTopic(topic);
        // The list comparison is exact, so any extra tool button on the page, or a different
        // order, fails the row.
        QCOMPARE(linkTexts(view.page()), shown);
        QStringList texts;
        for (QLabel *label : view.page()->findChildren<QLabel *>())
            texts << label->text();
        // The plea for support comes with somewhere to give it.
        if (topic == HelpTopic::GettingStarted)
            QCOMPARE(texts.contains(QStringLiteral("Support development")), !shown.isEmpty());
    }
};

// The views are real widgets, so this test needs a full GUI application, unlike the help content
// test.
QTEST_MAIN(HelpViewTest)
#include "tst_helpview.moc"
