/*
 * Queues the Generate-tab screenshots. It fills in a prompt, uses waitUntil to wait for a
 * generation, and captures each state through bothSizes at 900x650 and at full screen. The states
 * are the single result, a source image, the template sheet, a text overlay, a four-image batch
 * and a narrowed column. The final step restores the size the window had before. The steps hold
 * the view, session and app by pointer or reference, so these must live while the queue runs.
 * Values written in one step and read in a later one live in shared_ptrs.
 */
#include "app/ScreenshotRunner.h"
#include "app/screenshots/ScreenShots.h"
#include "generate/ui/BatchResultsStrip.h"
#include "generate/ui/DisclosureGroup.h"
#include "generate/ui/GenerateView.h"
#include "generate/ui/PromptSection.h"
#include "kit/SheetPresenter.h"
#include "shell/Tabs.h"
#include "shell/ui/ContentView.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/PictaviaApp.h"

#include <QDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>

#include <memory>

namespace {

constexpr QSize minimumSize{ 900, 650 };
// 90 seconds, used for each wait on a single or batch generation.
constexpr int generationTimeoutMs = 90'000;

// The values are used as indices into view->disclosureGroups(), so their order must match the
// order of the groups the view returns.
enum Group { ImageSource, LoRAStyles, TextOverlay, Advanced, Batch };

// The whole screen (1920 x 1080 under the screenshot script): without a window manager a
// maximise request does nothing.
void fillScreen(PictaviaApp &app)
{
    MainWindow &window = app.window();
    // Leaves any maximised state before the geometry is set to the screen's available area.
    window.showNormal();
    window.setGeometry(window.screen()->availableGeometry());
}

} // namespace

// The Generate screen with a single result, a source image, the template sheet, a lettered
// result and a batch, each at the window's minimum size and at full HD.
void queueGenerateShots(ScreenshotRunner &runner)
{
    auto *view = qobject_cast<GenerateView *>(runner.app().content().tabContent(int(Tabs::Generate)));
    if (!view)
        return;
    GenerateSession &session = view->session();
    PictaviaApp &app = runner.app();
    // The queued lambdas each hold a copy of these pointers. A value stored in one step can
    // therefore be read in a later step after this function has returned.
    auto previousSize = std::make_shared<QSize>();
    auto lastPath = std::make_shared<QString>();

    const auto expandOnly = [view](std::optional<Group> open) {
        const QList<DisclosureGroup *> groups = view->disclosureGroups();
        for (int i = 0; i < groups.size(); ++i)
            groups[i]->setExpanded(open && *open == i);
        if (open)
            view->formScroll()->ensureWidgetVisible(groups[*open], 0, 0);
    };
    // Both sizes of one state: the minimum first, then full HD, then back to the minimum. The
    // arrangement (which group is open, where the column is scrolled) is made again after each
    // resize, once the layout has settled.
    const auto bothSizes = [&runner, &app](const QString &name, std::function<void()> arrange = {}) {
        // settle holds its own copy of arrange, so the queued steps stay valid after bothSizes
        // returns. An empty arrange makes settle do nothing.
        const auto settle = [arrange] {
            if (arrange)
                arrange();
        };
        // The order is arrange, 400 ms, save the minimum size and fill the screen, 400 ms, arrange
        // again, 500 ms, then save full HD and shrink back. Each state thus costs 1.3 s plus its
        // actions.
        runner.then(0, settle);
        runner.then(400, [&runner, &app, name] {
            runner.saveWindow(name + QStringLiteral("-900x650"));
            fillScreen(app);
        });
        runner.then(400, settle);
        runner.then(500, [&runner, name] {
            runner.saveWindow(name + QStringLiteral("-fullhd"));
            runner.resizeWindow(minimumSize);
        });
    };

    runner.then(0, [&runner, &app, &session, previousSize] {
        *previousSize = app.window().centralWidget()->size();
        app.content().setSelectedTab(int(Tabs::Generate));
        runner.resizeWindow(minimumSize);
        session.form().setPrompt(
            QStringLiteral("synthwave sunset over a neon city, album cover, magenta and teal"));
        session.form().setNegativePrompt(QStringLiteral("people, text"));
    });
    runner.then(400, [&session] { session.generate(); });
    // Both conditions are needed: the run has stopped and the preview holds an image.
    runner.waitUntil([&session] { return !session.run().isRunning() && session.preview().hasImage(); },
        generationTimeoutMs);
    bothSizes(QStringLiteral("generate-single"));

    runner.then(0, [&session, expandOnly] {
        session.useResultAsSource();
        expandOnly(ImageSource);
    });
    // Gives the source image up to 10 seconds to leave the Loading state.
    runner.waitUntil(
        [&session] { return session.form().sourceState() != GenerationForm::SourceState::Loading; }, 10'000);
    bothSizes(QStringLiteral("generate-source"), [view, expandOnly] { expandOnly(ImageSource); });

    runner.then(0, [view, &session, expandOnly] {
        session.form().removeSourceImage();
        expandOnly(std::nullopt);
        view->formScroll()->ensureVisible(0, 0);
        // A template is chosen only when the list is non-empty. The prompt section's signal is
        // emitted as if the user had picked the first template.
        if (!session.templates().templates().isEmpty())
            emit view->promptSection()->templateChosen(session.templates().templates().first());
    });
    runner.then(600, [&runner, &app] {
        // The sheet alone is saved only when one is open; the window shots are taken either way.
        if (QDialog *sheet = app.sheets().sheet())
            runner.saveWidget(QStringLiteral("generate-template-sheet"), sheet);
        runner.saveWindow(QStringLiteral("generate-template-sheet-900x650"));
        fillScreen(app);
    });
    runner.then(900, [&runner, &app] {
        runner.saveWindow(QStringLiteral("generate-template-sheet-fullhd"));
        app.sheets().close();
        runner.resizeWindow(minimumSize);
    });

    runner.then(300, [&session, expandOnly, lastPath] {
        *lastPath = session.preview().path();
        OverlaySettings overlay;
        overlay.layout = QStringLiteral("album");
        overlay.title = QStringLiteral("Midnight Drive");
        overlay.artist = QStringLiteral("Neon Tides");
        overlay.genre = QStringLiteral("Synthwave");
        session.form().setOverlay(overlay);
        expandOnly(TextOverlay);
        session.edits().applyOverlay(session.form().overlay());
    });
    runner.waitUntil([&session, lastPath] { return session.preview().path() != *lastPath; }, 30'000);
    bothSizes(QStringLiteral("generate-overlay"), [expandOnly] { expandOnly(TextOverlay); });

    runner.then(0, [view, &session, expandOnly] {
        expandOnly(Batch);
        session.form().setBatchMode(true);
        session.form().setBatchCount(4);
        session.generate();
    });
    // Waits until batchProgress reaches 2, so the running shot shows a batch part way through.
    runner.waitUntil([&session] { return session.run().batchProgress() >= 2; }, generationTimeoutMs);
    runner.then(0, [view] { view->formScroll()->ensureWidgetVisible(view->batchStrip(), 0, 0); });
    runner.then(300, [&runner] { runner.saveWindow(QStringLiteral("generate-batch-running-900x650")); });
    runner.waitUntil([&session] { return !session.run().isRunning(); }, generationTimeoutMs);
    bothSizes(QStringLiteral("generate-batch"),
        [view] { view->formScroll()->ensureWidgetVisible(view->batchStrip(), 0, 0); });
    // The column dragged to its narrowest, with the source and the overlay open.
    runner.then(0, [view, &session, expandOnly] {
        // QSplitter shares its width in proportion to these sizes and does not shrink a pane below
        // its minimum. The form column therefore goes to its narrowest.
        view->findChild<QSplitter *>(QStringLiteral("generateSplit"))->setSizes({ 0, 10'000 });
        session.useResultAsSource();
        expandOnly(ImageSource);
        view->disclosureGroups()[TextOverlay]->setExpanded(true);
    });
    // Each arrangement is painted before the window is grabbed.
    runner.then(400, [view] { view->formScroll()->verticalScrollBar()->setValue(0); });
    runner.then(300, [&runner, view] {
        runner.saveWindow(QStringLiteral("generate-narrow-column-top-900x650"));
        view->formScroll()->ensureWidgetVisible(view->disclosureGroups()[TextOverlay], 0, 0);
    });
    runner.then(
        300, [&runner] { runner.saveWindow(QStringLiteral("generate-narrow-column-groups-900x650")); });
    runner.then(0, [&runner, &session, previousSize, expandOnly] {
        session.form().removeSourceImage();
        expandOnly(std::nullopt);
        session.form().setBatchMode(false);
        // Restores the central size recorded in the first step.
        runner.resizeWindow(*previousSize);
    });
}
