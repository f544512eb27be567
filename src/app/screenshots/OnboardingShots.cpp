#include "app/ScreenshotRunner.h"
#include "app/screenshots/ScreenShots.h"
#include "kit/SheetPresenter.h"
#include "onboarding/ui/OnboardingView.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/PictaviaApp.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

// The walkthrough over the window at its first launch (the screenshot run starts with fresh
// preferences): each step at the window's minimum size and at full HD, the OpenRouter key field,
// then "Start Creating", which leaves the window to the shots that follow.
void queueOnboardingShots(ScreenshotRunner &runner)
{
    PictaviaApp &app = runner.app();
    const auto view = [&app]() -> OnboardingView * {
        QDialog *sheet = app.sheets().sheet();
        return sheet ? sheet->findChild<OnboardingView *>() : nullptr;
    };
    if (!app.showOnboarding())
        return;
    // Without a window manager the sheet stays where it opened and under the window once that is
    // raised; it is put back over the window.
    const auto centreSheet = [&app] {
        if (QDialog *sheet = app.sheets().sheet()) {
            sheet->move(app.window().geometry().center() - QPoint(sheet->width() / 2, sheet->height() / 2));
            sheet->raise();
        }
    };
    const auto click = [view](const char *button) {
        if (OnboardingView *onboarding = view()) {
            if (auto *target = onboarding->currentStep()->findChild<QPushButton *>(QLatin1String(button)))
                target->click();
        }
    };
    const QStringList names{ "welcome", "system-check", "chat-provider", "ready" };
    const QList<const char *> forward{ "getStartedButton", "continueButton", "continueButton", nullptr };

    runner.waitUntil([view] { return view() != nullptr; }, 5000);
    for (const QSize size : { QSize(900, 650), QSize() }) {
        const QString suffix = size.isEmpty() ? QStringLiteral("-fullhd") : QStringLiteral("-900x650");
        runner.then(0, [&runner, view, size, centreSheet] {
            runner.resizeWindow(size);
            centreSheet();
        });
        for (int step = 0; step < names.size(); ++step) {
            // The system check waits for the backend's answer; the slide takes its time.
            runner.then(step == 1 ? 1200 : 600, [&runner, centreSheet, name = names[step], suffix, step] {
                centreSheet();
                runner.saveWindow(QStringLiteral("onboarding-%1-%2%3").arg(step + 1).arg(name, suffix));
            });
            if (step == 2 && size.isValid()) {
                runner.then(0, [view] {
                    if (auto *openRouter
                        = view()->findChild<QPushButton *>(QStringLiteral("provider-openrouter")))
                        openRouter->click();
                    if (auto *key = view()->findChild<QLineEdit *>(QStringLiteral("openRouterKeyField")))
                        key->setText(QStringLiteral("sk-or-example"));
                });
                runner.then(300, [&runner, centreSheet, suffix] {
                    centreSheet();
                    runner.saveWindow(QStringLiteral("onboarding-3-chat-provider-openrouter") + suffix);
                });
                runner.then(0, [view] {
                    if (auto *ollama = view()->findChild<QPushButton *>(QStringLiteral("provider-ollama")))
                        ollama->click();
                });
            }
            if (forward[step])
                runner.then(0, [click, button = forward[step]] { click(button); });
        }
        if (size.isValid()) {
            // A second showing starts afresh, as "Show Onboarding..." does.
            runner.then(0, [&app] { app.sheets().close(); });
            runner.then(300, [&app, centreSheet] {
                app.setShowOnboarding(true);
                centreSheet();
            });
        }
    }
    runner.then(0, [click] { click("startCreatingButton"); });
    runner.then(300, [&runner] { runner.resizeWindow(QSize(900, 650)); });
}
