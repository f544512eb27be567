/*
 * Queues a timed run of steps on the runner that walks the settings tab through every pane at two
 * window sizes, then through several edited states, saving an image after each step that calls
 * shot. Each runner.then call appears to take a delay and a callback, and the steps rely on the
 * ones before them: a later shot expects the clicks, texts and pane selected by the earlier step
 * to be in place. The steps share the SettingsView pointer, the shot and show helpers, and a
 * shared rectangle that holds the window geometry from the first step until the last step restores
 * it.
 */
#include "app/ScreenshotRunner.h"
#include "app/screenshots/ScreenShots.h"
#include "kit/SheetPresenter.h"
#include "settings/UpdateChecker.h"
#include "settings/ui/SettingsView.h"
#include "shell/Tabs.h"
#include "shell/ui/ContentView.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/PictaviaApp.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <memory>

// Every settings pane at the window's minimum size and at full HD, and the states worth seeing:
// the remote server's address, each chat provider's fields, a saved key, and an update offered
// (when scripts/screenshots serves a feed) with its notice.
void queueSettingsShots(ScreenshotRunner &runner)
{
    // If the settings tab's content is not a SettingsView, nothing at all is queued.
    auto *settings = qobject_cast<SettingsView *>(runner.app().content().tabContent(int(Tabs::Settings)));
    if (!settings)
        return;
    using Section = SettingsView::Section;
    // Both helpers are copied into later steps; shot holds a reference to the runner, so the
    // runner must outlive every queued step.
    const auto shot = [&runner](const QString &name) { runner.saveWindow(name); };
    const auto show = [settings](Section section) { settings->setSelectedSection(section); };
    // Each name becomes part of the saved file name, e.g. "settings-" + "chat-llm" + "-900x650".
    const QList<std::pair<Section, const char *>> panes{ { Section::Generation, "generation" },
        { Section::LLM, "chat-llm" }, { Section::APIKeys, "api-keys" }, { Section::MCP, "mcp-server" },
        { Section::Updates, "updates" }, { Section::System, "system" } };

    // The window's geometry before, given back at the end for the shots that follow.
    auto geometry = std::make_shared<QRect>();
    // The geometry is read when this step runs, not when the steps are queued, so it is the
    // window's state at the start of the run.
    runner.then(0, [&runner, geometry] {
        *geometry = runner.app().window().geometry();
        runner.app().content().setSelectedTab(int(Tabs::Settings));
    });
    // The empty QSize() is the second pass; its isEmpty() is what selects the "-fullhd" suffix.
    for (const QSize size : { QSize(900, 650), QSize() }) {
        const QString suffix = size.isEmpty() ? QStringLiteral("-fullhd") : QStringLiteral("-900x650");
        runner.then(0, [&runner, size] { runner.resizeWindow(size); });
        for (const auto &[section, name] : panes) {
            // The structured binding is copied into a named capture so the closure holds its own
            // Section value.
            runner.then(300, [show, section = section] { show(section); });
            // The MCP and System panes ask the backend when they appear.
            runner.then(
                600, [shot, name = QString::fromLatin1(name), suffix] { shot("settings-" + name + suffix); });
        }
    }

    // States, at the minimum size.
    runner.then(0, [&runner, show] {
        // The state shots all return to the minimum size and start from the System pane.
        runner.resizeWindow(QSize(900, 650));
        show(Section::System);
    });
    runner.then(600, [shot, settings] {
        QWidget *pane = settings->pane(Section::System);
        // Climbs from the System pane to the first enclosing QScrollArea and scrolls it to the
        // bottom; if no ancestor is a scroll area, nothing scrolls and the next shot shows the
        // pane as it is.
        for (QWidget *parent = pane; parent; parent = parent->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(parent)) {
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                break;
            }
        }
    });
    runner.then(200, [shot, show] {
        shot("settings-system-about");
        show(Section::Generation);
    });
    runner.then(300, [settings] {
        // findChild returns null when no child has that object name, so these steps depend on the
        // settings widgets keeping these names.
        settings->findChild<QToolButton *>(QStringLiteral("segment-remote"))->click();
        auto *address = settings->findChild<QLineEdit *>(QStringLiteral("remoteServerURL"));
        address->setText(QStringLiteral("http://gpu-workstation.local:7860"));
    });
    runner.then(300, [shot, show, settings] {
        // After the remote shot the generation mode is switched back to procedural, so the edited
        // mode does not stay selected.
        shot("settings-generation-remote");
        settings->findChild<QToolButton *>(QStringLiteral("segment-procedural"))->click();
        show(Section::LLM);
        settings->findChild<QToolButton *>(QStringLiteral("segment-openrouter"))->click();
    });
    runner.then(300, [shot, settings] {
        shot("settings-chat-llm-openrouter");
        settings->findChild<QToolButton *>(QStringLiteral("segment-lmstudio"))->click();
    });
    runner.then(300, [shot, show, settings] {
        // Each provider segment is clicked in the step before its shot; ollama is clicked last,
        // after the lmstudio shot.
        shot("settings-chat-llm-lmstudio");
        settings->findChild<QToolButton *>(QStringLiteral("segment-ollama"))->click();
        show(Section::APIKeys);
        auto *key = settings->findChild<QLineEdit *>(QStringLiteral("openrouterKey"));
        key->setText(QStringLiteral("sk-or-v1-screenshot-example-key"));
        // The key is passed to the model as well as typed into the field before the save button is
        // clicked.
        settings->model().editOpenRouterKey(key->text());
        settings->findChild<QPushButton *>(QStringLiteral("openrouterKeySave"))->click();
    });
    // The keyring stores the key.
    runner.then(800, [shot, show, settings] {
        shot("settings-api-keys-saved");
        show(Section::Updates);
        // The check is only started when the update checker has a feed; without one the later
        // offer shot is skipped.
        if (settings->updateChecker().hasFeed())
            settings->findChild<QPushButton *>(QStringLiteral("checkNow"))->click();
    });
    // An offer opens the notice over the window.
    runner.then(1500, [&runner, shot, settings] {
        // When no sheet is open, the notice shot is skipped and the sheet is left alone.
        if (!runner.app().sheets().isPresenting())
            return;
        runner.saveWidget(QStringLiteral("update-notice"), runner.app().sheets().sheet());
        runner.app().sheets().close();
    });
    runner.then(300, [&runner, shot, settings, geometry] {
        // The offer shot depends on the check having found an update, but the saved geometry is
        // restored either way.
        if (settings->updateChecker().updateAvailable())
            shot("settings-updates-offer");
        runner.app().window().setGeometry(*geometry);
    });
}
