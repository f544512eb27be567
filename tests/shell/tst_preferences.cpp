/*
 * Checks Preferences and WindowState, which read and write typed values through QSettings. Absent
 * keys fall back to per-preference defaults, text stored in the settings is converted to the
 * preference's type, and writes and resets emit changed. Window state lives under a MainWindow
 * group. init clears the settings before each test function, so rows don't see each other's
 * writes.
 */
#include "IsolatedSettings.h"

#include "shell/Preferences.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

class PreferencesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { IsolatedSettings::clear(); }

    void storedTextReadsAsItsType_data()
    {
        // The Preference is carried as an int in this column and cast back in the test function.
        QTest::addColumn<int>("preference");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected");
        const auto row = [](const char *name, Preference preference, QVariant stored, QVariant expected) {
            QTest::newRow(name) << int(preference) << stored << expected;
        };
        row("absent flag", Preference::HasCompletedOnboarding, QVariant(), false);
        row("absent default true", Preference::UpdateAutoCheckOnStartup, QVariant(), true);
        row("flag written as text", Preference::HasSeenGalleryHint, QStringLiteral("true"), true);
        row("number written as text", Preference::WorkflowHintViews, QStringLiteral("3"), 3);
        // Text that does not parse as a number reads as 0 rather than failing.
        row("number that is not one", Preference::WorkflowHintViews, QStringLiteral("many"), 0);
        row("absent text", Preference::LLMProvider, QVariant(), QStringLiteral("ollama"));
        row("absent image backend", Preference::ImageBackend, QVariant(), QStringLiteral("procedural"));
        row("stored text", Preference::ImageBackend, QStringLiteral("remote"), QStringLiteral("remote"));
    }
    void storedTextReadsAsItsType()
    {
        QFETCH(int, preference);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);
        const auto key = Preference(preference);
        // An invalid stored value means nothing is written, so the row reads the preference's
        // default.
        if (stored.isValid())
            QSettings().setValue(QLatin1String(Preferences::definition(key).key), stored);
        QCOMPARE(Preferences().value(key), expected);
    }

    void writesAreHeardAndResetRemovesTheKey()
    {
        Preferences preferences;
        QSignalSpy changed(&preferences, &Preferences::changed);
        preferences.set(Preference::ReduceMotion, true);
        QVERIFY(preferences.flag(Preference::ReduceMotion));
        QCOMPARE(QSettings().value("reduceMotion").toBool(), true);
        preferences.reset(Preference::ReduceMotion);
        QVERIFY(!preferences.contains(Preference::ReduceMotion));
        // There is one emission for set and one for reset, and the first carries the preference
        // that changed.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed[0][0].value<Preference>(), Preference::ReduceMotion);
    }

    void windowStateLivesInItsGroup()
    {
        const WindowState window;
        QCOMPARE(window.value(WindowStateKey::GalleryViewMode).toString(), QStringLiteral("grid"));
        QCOMPARE(window.value(WindowStateKey::LastWidth).toInt(), 1024);
        window.set(WindowStateKey::SelectedTab, 2);
        // The value is written under the MainWindow group, so plain QSettings finds it at
        // MainWindow/selectedTab.
        QCOMPARE(QSettings().value("MainWindow/selectedTab").toInt(), 2);
        // A WindowState built with a null group name does not see the 2 written above and reads 0.
        QCOMPARE(WindowState(QString()).value(WindowStateKey::SelectedTab).toInt(), 0);
    }

private:
    IsolatedSettings m_settings;
};

QTEST_GUILESS_MAIN(PreferencesTest)
#include "tst_preferences.moc"
