/*
 * Queues the help-sheet screenshots. It opens help at 900x650 and, for each entry of helpTopics,
 * selects it and saves the window. It then closes, reopens at full screen for two topics, and ends
 * with the sheet closed at 900x650. Topic changes go through helpView, which looks for a HelpView
 * in the sheet open at that moment, so a step does nothing while no sheet is open.
 */
#include "app/ScreenshotRunner.h"
#include "app/screenshots/ScreenShots.h"
#include "help/ui/HelpView.h"
#include "kit/SheetPresenter.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/PictaviaApp.h"

#include <QDialog>

namespace {

// Example: "Tips & Tricks" loses its ampersand, giving "tips  tricks". simplified collapses the
// doubled space, and the result is "tips-tricks".
QString slug(const QString &title)
{
    QString name = title.toLower();
    name.remove(QLatin1Char('&'));
    return name.simplified().replace(QLatin1Char(' '), QLatin1Char('-'));
}

HelpView *helpView(ScreenshotRunner &runner)
{
    QDialog *sheet = runner.app().sheets().sheet();
    return sheet ? sheet->findChild<HelpView *>() : nullptr;
}

} // namespace

// Every help topic over the window at its smallest size, and two at full HD.
void queueHelpShots(ScreenshotRunner &runner)
{
    const auto showTopic = [&runner](HelpTopic topic) {
        if (HelpView *help = helpView(runner))
            help->setSelectedTopic(topic);
    };
    runner.then(0, [&runner] {
        runner.resizeWindow(QSize(900, 650));
        runner.app().setShowHelp(true);
    });
    for (const HelpTopicInfo &topic : helpTopics()) {
        // The topic and title are copied into the lambdas because the loop's reference ends before
        // the steps run.
        runner.then(300, [showTopic, topic = topic.topic] { showTopic(topic); });
        runner.then(
            200, [&runner, title = topic.title] { runner.saveWindow("help-" + slug(title) + "-900x650"); });
    }
    runner.then(0, [&runner] { runner.app().sheets().close(); });
    // The sheet is closed before the resize and opened again after it, 200 ms later.
    runner.then(200, [&runner] {
        runner.resizeWindow(QSize());
        runner.app().setShowHelp(true);
    });
    for (HelpTopic topic : { HelpTopic::GettingStarted, HelpTopic::Shortcuts }) {
        runner.then(300, [showTopic, topic] { showTopic(topic); });
        runner.then(200,
            [&runner, topic] { runner.saveWindow("help-" + slug(helpTopicInfo(topic).title) + "-fullhd"); });
    }
    runner.then(0, [&runner] {
        runner.app().sheets().close();
        runner.resizeWindow(QSize(900, 650));
    });
}
