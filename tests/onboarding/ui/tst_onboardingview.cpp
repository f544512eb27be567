// The first-run walkthrough over the scripted backend: its steps, what each enables, what it asks
// the backend and what it saves.

#include "../../gallery/GalleryTestSupport.h"

#include "onboarding/ui/OnboardingView.h"
#include "onboarding/ui/StatusRow.h"
#include "onboarding/ui/StepIndicator.h"
#include "settings/LLMProviderSettings.h"
#include "shell/IsolatedSettings.h"
#include "shell/MotionPreference.h"
#include "shell/Preferences.h"
#include "support/AccessibleNames.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace GalleryTest;
using Step = OnboardingFlow::Step;

namespace {

// Backend figures that are all above the low thresholds, with the procedural image engine. Many
// tests use this as the ordinary case.
const JSONObject linuxInfo{ { "architecture", "x86_64" }, { "os", "Linux-6.1.0-x86_64" },
    { "disk_free_gb", 120.4 }, { "ram_gb", 31.3 }, { "image_backend", "procedural" } };

// The walkthrough over a scripted backend. The key store is never reached by these tests.
struct Walkthrough {
    // The fake backend is configured before it starts. Replies it has not been given are not
    // answered by these tests.
    ScriptedBackend link;
    // Has its own service name, separate from the shared settings, so these tests never share
    // keyring entries with the keyring tests.
    LLMProviderSettings keys{ QStringLiteral("com.zorbel.Pictavia.tests") };
    // Owned here so a test can switch reduced motion on or off after the view is built, since the
    // view takes it by reference.
    MotionPreference motion;
    // A pointer, because the view can only be built after the reply has been added and the backend
    // started in the constructor.
    std::unique_ptr<OnboardingView> view;

    explicit Walkthrough(bool connected = true, const JSONObject &info = linuxInfo)
    {
        // The reply must be queued before the backend starts, because the system-check step may
        // ask for it as soon as the connection is up.
        link.fake.addReply("get_system_info", info);
        if (connected)
            link.startConnected();
        else
            link.start();
        view = std::make_unique<OnboardingView>(link.backend, keys, motion);
        // With zero duration, steps change without animation. stepsSlideUnlessMotionIsReduced
        // overrides this to watch the transition.
        view->setTransitionDuration(std::chrono::milliseconds(0));
    }
    OnboardingFlow &flow() const { return view->flow(); }
    QWidget *page() const { return view->currentStep(); }
    // Searches only the current step's page, so a name also used on another step, such as
    // continueButton, finds this step's widget.
    template <typename T = QWidget> T *find(const QString &name) const
    {
        return page()->findChild<T *>(name);
    }
    // On failure, QVERIFY2 records the failure and returns from this helper only, and the failure
    // message names the button. The calling test then keeps going on a step that did not change.
    void click(const QString &button) const
    {
        auto *target = find<QPushButton>(button);
        QVERIFY2(target, qPrintable(button));
        QVERIFY2(target->isEnabled(), qPrintable(button));
        target->click();
    }
    // Waits for the system information before leaving the system-check step, because the provider
    // list depends on it. Apple Silicon adds mlx_local.
    void toProviders()
    {
        click("getStartedButton");
        QTRY_VERIFY(flow().systemInfo());
        click("continueButton");
        QCOMPARE(flow().step(), Step::ChatProvider);
    }
    int requests(const QString &method) const { return int(link.requests(method).size()); }
};

} // namespace

class OnboardingViewTest : public QObject {
    Q_OBJECT
    IsolatedSettings settings;

private slots:
    // Runs before every test so a provider or onboarding flag saved by an earlier test does not
    // change later ones.
    void init() { IsolatedSettings::clear(); }

    void theSystemInformationIsAskedForOnce_data()
    {
        QTest::addColumn<bool>("connectedFirst");
        QTest::newRow("backend already connected") << true;
        QTest::newRow("backend connects during the step") << false;
    }
    // In the not-connected row, the step first shows a waiting state with Continue disabled and no
    // request sent. The single request goes out when the connection arrives.
    void theSystemInformationIsAskedForOnce()
    {
        QFETCH(bool, connectedFirst);
        Walkthrough walk(connectedFirst);
        QCOMPARE(walk.view->indicator()->accessibleName(), "Step 1 of 4");
        walk.click("getStartedButton");
        QCOMPARE(walk.flow().step(), Step::SystemCheck);
        QCOMPARE(walk.view->indicator()->accessibleName(), "Step 2 of 4");
        auto *backendRow = walk.find<StatusRow>("backendRow");
        auto *proceed = walk.find<QPushButton>("continueButton");
        if (!connectedFirst) {
            QCOMPARE(backendRow->detail(), "Starting...");
            QCOMPARE(backendRow->icon(), "circle.dotted");
            QVERIFY(!proceed->isEnabled());
            QCOMPARE(walk.requests("get_system_info"), 0);
            // Blocks until the backend answers a ping, which means the connection is up. The row
            // and the button below can then be checked without retrying.
            QCoro::waitFor(walk.link.backend.ping());
        }
        QCOMPARE(backendRow->detail(), "Connected");
        QCOMPARE(backendRow->icon(), "checkmark.circle.fill");
        QVERIFY(proceed->isEnabled());
        QTRY_VERIFY(walk.flow().systemInfo());
        QVERIFY(walk.find("chipRow")->isVisibleTo(walk.page()));
        QCOMPARE(walk.find<StatusRow>("chipRow")->detail(), "x86-64");

        // A reconnection with the figures in hand asks no more.
        walk.link.backend.stop();
        // After the reconnection, the request count must still be one, because the flow already
        // holds the figures.
        walk.link.backend.start();
        QCoro::waitFor(walk.link.backend.ping());
        QCOMPARE(walk.requests("get_system_info"), 1);
    }

    // Skip must work while the backend never connected, and it leaves the system-check step
    // without asking for anything.
    void skipMovesOnWithoutTheBackend()
    {
        Walkthrough walk(false);
        walk.click("getStartedButton");
        walk.click("skipButton");
        QCOMPARE(walk.flow().step(), Step::ChatProvider);
        QCOMPARE(walk.requests("get_system_info"), 0);
    }

    void diskAndMemoryRows_data()
    {
        QTest::addColumn<JSONObject>("info");
        QTest::addColumn<QString>("disk");
        QTest::addColumn<bool>("diskWarning");
        QTest::addColumn<QString>("memory");
        QTest::addColumn<bool>("memoryWarning");
        QTest::newRow("12 GB") << JSONObject{ { "disk_free_gb", 12 }, { "ram_gb", 12 } } << "12 GB" << true
                               << "12 GB" << true;
        QTest::newRow("25 GB") << JSONObject{ { "disk_free_gb", 25 }, { "ram_gb", 25 } } << "25 GB" << false
                               << "25 GB" << false;
        QTest::newRow("ram_gb missing")
            << JSONObject{ { "disk_free_gb", 25 } } << "25 GB" << false << "Unknown" << false;
        QTest::newRow("free disk unknown") << JSONObject{ { "ram_gb", 8 } } << "" << false << "8 GB" << true;
    }
    // Reuses the thresholds from SystemCheck through the real widgets. An empty disk text means
    // the disk row is hidden. The tint is the warning colour only when the disk is low.
    void diskAndMemoryRows()
    {
        QFETCH(JSONObject, info);
        QFETCH(QString, disk);
        QFETCH(bool, diskWarning);
        QFETCH(QString, memory);
        QFETCH(bool, memoryWarning);
        Walkthrough walk(true, info);
        walk.click("getStartedButton");
        QTRY_VERIFY(walk.flow().systemInfo());
        QWidget *page = walk.page();
        auto *diskRow = walk.find<StatusRow>("diskRow");
        QCOMPARE(diskRow->isVisibleTo(page), !disk.isEmpty());
        if (!disk.isEmpty()) {
            QCOMPARE(diskRow->detail(), disk);
            QCOMPARE(diskRow->icon(), "internaldrive");
            QCOMPARE(diskRow->tint(), diskWarning ? QColor(0xE0, 0x7B, 0x00) : QColor(0x2E, 0xA0, 0x43));
        }
        QCOMPARE(walk.find("diskWarning")->isVisibleTo(page), diskWarning);
        QCOMPARE(walk.find<StatusRow>("memoryRow")->detail(), memory);
        QCOMPARE(walk.find("memoryWarning")->isVisibleTo(page), memoryWarning);
        // None of these rows sends an architecture, so the chip row falls back to Unknown.
        QCOMPARE(walk.find<StatusRow>("chipRow")->detail(), "Unknown");
    }

    // Builds the view by hand because Walkthrough always queues a successful get_system_info
    // reply. This backend must answer with an error instead.
    void aFailedRequestShowsTheErrorAndNoRows()
    {
        ScriptedBackend link;
        link.fake.addError("get_system_info", -32000, "boom");
        link.startConnected();
        LLMProviderSettings keys{ QStringLiteral("com.zorbel.Pictavia.tests") };
        MotionPreference motion;
        OnboardingView view(link.backend, keys, motion);
        // Starts the flow directly instead of clicking, and then waits with QTRY because the error
        // reply arrives asynchronously.
        view.flow().getStarted();
        QWidget *page = view.currentStep();
        auto *error = page->findChild<QLabel *>("systemInfoError");
        QTRY_VERIFY(error->isVisibleTo(page));
        QCOMPARE(error->text(), "Could not fetch system info");
        // On failure, the spinner and all three figure rows are hidden, leaving only the error
        // label.
        for (const char *row : { "chipRow", "diskRow", "memoryRow", "systemInfoSpinner" })
            QVERIFY2(!page->findChild<QWidget *>(row)->isVisibleTo(page), row);
    }

    void theProviderStepOffersWhatRunsHere_data()
    {
        QTest::addColumn<JSONObject>("info");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("Linux") << linuxInfo << QStringList{ "ollama", "lmstudio", "openrouter" };
        QTest::newRow("a Mac with Apple Silicon") << JSONObject{ { "architecture", "arm64" },
            { "os", "Darwin-24.1.0" } } << QStringList{ "mlx_local", "ollama", "lmstudio", "openrouter" };
    }
    // Each provider button is named "provider-" plus its identifier. mid(9) removes that
    // nine-character prefix, so "provider-ollama" gives "ollama".
    void theProviderStepOffersWhatRunsHere()
    {
        QFETCH(JSONObject, info);
        QFETCH(QStringList, options);
        Walkthrough walk(true, info);
        walk.toProviders();
        QStringList shown;
        for (QPushButton *button : walk.page()->findChildren<QPushButton *>()) {
            if (button->objectName().startsWith("provider-"))
                shown << button->objectName().mid(9);
        }
        QCOMPARE(shown, options);
        // The first option is preselected and shows the recommended badge, matching
        // onboardingProviders.
        QCOMPARE(walk.flow().selectedProvider(), options.first());
        QVERIFY(walk.find<QPushButton>("provider-" + options.first())->isChecked());
        QVERIFY(
            walk.find<QPushButton>("provider-" + options.first())->findChild<QLabel *>("recommendedBadge"));
        QVERIFY(walk.find("offlinePalettorNote")->isVisibleTo(walk.page()));
    }

    // The key field only appears for OpenRouter. Continue follows whether the field has text, both
    // on typing and on clearing. Skip saves neither a provider preference nor a backend config.
    void openRouterNeedsAKeyAndSkipSavesNothing()
    {
        Walkthrough walk;
        walk.toProviders();
        auto *key = walk.find<QLineEdit>("openRouterKeyField");
        auto *proceed = walk.find<QPushButton>("continueButton");
        QVERIFY(!key->isVisibleTo(walk.page()));
        walk.click("provider-openrouter");
        QVERIFY(key->isVisibleTo(walk.page()));
        // Choosing OpenRouter moves keyboard focus into the key field, so the user can type the
        // key straight away.
        QCOMPARE(walk.view->focusWidget(), key);
        QCOMPARE(key->echoMode(), QLineEdit::Password);
        QVERIFY(!proceed->isEnabled());
        key->setText("sk-or-1");
        QVERIFY(proceed->isEnabled());
        key->clear();
        QVERIFY(!proceed->isEnabled());
        walk.click("skipButton");
        QCOMPARE(walk.flow().step(), Step::Ready);
        QVERIFY(!Preferences::shared().contains(Preference::LLMProvider));
        QCOMPARE(walk.requests("set_config"), 0);
    }

    // Only the last click counts, so ollama is the saved provider. Without a key, the set_config
    // params hold just llm_provider.
    void continueSavesTheProviderAndSendsOnlyItsEntry()
    {
        Walkthrough walk;
        walk.toProviders();
        walk.click("provider-lmstudio");
        walk.click("provider-ollama");
        walk.click("continueButton");
        QCOMPARE(walk.flow().step(), Step::Ready); // at once, without waiting for the backend
        QCOMPARE(Preferences::shared().text(Preference::LLMProvider), "ollama");
        QVERIFY(Preferences::shared().contains(Preference::LLMProvider));
        QTRY_COMPARE(walk.requests("set_config"), 1);
        const JSONObject *params = walk.link.requests("set_config").first().find("params")->object();
        QCOMPARE(*params, (JSONObject{ { "llm_provider", "ollama" } }));
    }

    // The backendItem "checked" property follows the live connection, so stopping the backend
    // clears it on the ready step. Finishing emits finished once and sets the completion flag,
    // which was unset before.
    void theReadyStepAndFinishing()
    {
        Walkthrough walk;
        walk.toProviders();
        walk.click("skipButton");
        QWidget *page = walk.page();
        QVERIFY(walk.find("backendItem")->property("checked").toBool());
        // The last label in the image item is its text, taken from the procedural engine in
        // linuxInfo.
        QCOMPARE(walk.find("imageItem")->findChildren<QLabel *>().last()->text(),
            "Built-in painter (works offline)");
        QVERIFY(walk.find<QLabel>("imageEngineCaption")->text().contains("painted offline"));
        QVERIFY(!walk.find("keySaveError")->isVisibleTo(page));
        walk.link.backend.stop();
        QVERIFY(!walk.find("backendItem")->property("checked").toBool());

        QSignalSpy finished(walk.view.get(), &OnboardingView::finished);
        QVERIFY(!Preferences::shared().flag(Preference::HasCompletedOnboarding));
        walk.click("startCreatingButton");
        QCOMPARE(finished.count(), 1);
        QVERIFY(Preferences::shared().flag(Preference::HasCompletedOnboarding));
    }

    // The view must be shown for focus to be real, and it has a fixed size. Each step is checked
    // for interactive widgets without accessible names. Keyboard focus must sit on an enabled
    // widget inside the current page.
    void eachStepNamesEveryControl()
    {
        Walkthrough walk;
        walk.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(walk.view.get()));
        QCOMPARE(walk.view->size(), QSize(520, 460));
        const auto check = [&walk](const char *step) {
            const QStringList unnamed = unnamedInteractiveElements(walk.view.get());
            QVERIFY2(unnamed.isEmpty(), qPrintable(QString::fromLatin1(step) + ": " + unnamed.join(", ")));
            QWidget *focused = walk.view->focusWidget(); // keyboard users carry on from here
            QVERIFY2(focused && walk.page()->isAncestorOf(focused) && focused->isEnabled(), step);
        };
        check("welcome");
        walk.click("getStartedButton");
        QTRY_VERIFY(walk.flow().systemInfo());
        check("system check");
        walk.click("continueButton");
        // OpenRouter is chosen so that the key field is visible and named when the provider step
        // is checked.
        walk.click("provider-openrouter");
        check("provider");
        walk.click("skipButton");
        check("ready");
    }

    void stepsSlideUnlessMotionIsReduced_data()
    {
        QTest::addColumn<bool>("reduceMotion");
        QTest::newRow("motion") << false;
        QTest::newRow("reduced motion") << true;
    }
    // An hour-long transition holds the animation at its first frame. Both pages can then be
    // checked mid-transition: the incoming page fades in either way but only slides in when motion
    // is allowed. The outgoing welcome page stays at x 0 and is disabled.
    void stepsSlideUnlessMotionIsReduced()
    {
        QFETCH(bool, reduceMotion);
        Walkthrough walk;
        walk.motion.setDesktopAnimationsOff(reduceMotion);
        walk.view->setTransitionDuration(std::chrono::hours(1)); // stays at its first frame
        walk.view->show();
        QVERIFY(QTest::qWaitForWindowExposed(walk.view.get()));
        QWidget *welcome = walk.page();
        walk.click("getStartedButton");
        QWidget *incoming = walk.page();
        QVERIFY(incoming != welcome);
        QVERIFY(qobject_cast<QGraphicsOpacityEffect *>(incoming->graphicsEffect())); // fades either way
        QCOMPARE(incoming->x() > 0, !reduceMotion); // enters from the trailing edge
        QCOMPARE(welcome->x(), 0);
        QVERIFY(!welcome->isEnabled());
    }
};

QTEST_MAIN(OnboardingViewTest)
#include "tst_onboardingview.moc"
