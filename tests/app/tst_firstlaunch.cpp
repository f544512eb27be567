// Pictavia's first launch as main() builds it, over the scripted backend: the walkthrough comes up
// over the window, cannot be escaped, and once finished does not come back at the next launch.

#include "AssembledApplication.h"
#include "kit/SheetPresenter.h"
#include "onboarding/ui/OnboardingView.h"
#include "shell/IsolatedSettings.h"
#include "shell/Preferences.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/PictaviaApp.h"

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QTest>

namespace {

struct Application : AssembledApplication {
    Application()
    {
        shell->show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell->window()));
    }
    ~Application() { shell->window().close(); }

    OnboardingView *walkthrough() const
    {
        QDialog *sheet = shell->sheets().sheet();
        return sheet && sheet->isVisible() ? sheet->findChild<OnboardingView *>() : nullptr;
    }
    void click(const char *button) const
    {
        auto *target = walkthrough()->currentStep()->findChild<QPushButton *>(QLatin1String(button));
        QVERIFY2(target, button);
        QTRY_VERIFY2(target->isEnabled(), button);
        target->click();
    }
};

} // namespace

class FirstLaunchTest : public QObject {
    Q_OBJECT
    IsolatedSettings settings;

private slots:
    void theWalkthroughRunsOnceAndComesBackOnlyWhenAskedFor()
    {
        IsolatedSettings::clear();
        {
            Application app;
            OnboardingView *walkthrough = app.walkthrough();
            QVERIFY(walkthrough);
            QDialog *sheet = app.shell->sheets().sheet();
            QCOMPARE(sheet->parentWidget(), &app.shell->window());
            QCOMPARE(sheet->windowModality(), Qt::WindowModal);
            QCOMPARE(sheet->size(), QSize(520, 460));

            QTest::keyClick(walkthrough, Qt::Key_Escape);
            sheet->close(); // the window manager's close button
            QVERIFY(app.walkthrough());

            app.click("getStartedButton");
            app.click("continueButton"); // once the backend has connected
            app.click("skipButton");
            app.click("startCreatingButton");
            QTRY_VERIFY(!app.shell->sheets().isPresenting());
            QVERIFY(Preferences::shared().flag(Preference::HasCompletedOnboarding));
        }
        {
            Application relaunched;
            QTest::qWait(50);
            QVERIFY(!relaunched.shell->sheets().isPresenting());

            // "Show Onboarding..." starts again from the welcome.
            relaunched.shell->window().action("showOnboardingAction")->trigger();
            QVERIFY(relaunched.walkthrough());
            QCOMPARE(relaunched.walkthrough()->flow().step(), OnboardingFlow::Step::Welcome);
        }
    }
};

QTEST_MAIN(FirstLaunchTest)
#include "tst_firstlaunch.moc"
