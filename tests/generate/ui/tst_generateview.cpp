// The Generate screen on the offscreen platform against a scripted backend: its controls drive
// the form, every control is named and reachable by keyboard, files dropped anywhere become the
// source, templates fill the prompt, and a batch shows in the strip.

#include "generate/GenerateTestSupport.h"
#include "generate/ui/BatchResultsStrip.h"
#include "generate/ui/DisclosureGroup.h"
#include "generate/ui/EmptyCanvas.h"
#include "generate/ui/GenerateView.h"
#include "generate/ui/GrowingTextEdit.h"
#include "generate/ui/PreviewPane.h"
#include "generate/ui/PromptSection.h"
#include "generate/ui/ResultImageView.h"
#include "imaging/ImageCache.h"
#include "shell/IsolatedSettings.h"
#include "shell/ToastManager.h"
#include "support/AccessibleNames.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using GenerateTest::resultJSON;

namespace {

// Three models: one with a name, one with only an id, and one with neither. The picker shows the
// name, falls back to the id, and finally falls back to "Unknown".
JSONArray modelsJSON()
{
    return JSONArray{ JSONObject{ { "id", "procedural-painter" }, { "name", "Procedural Painter" } },
        JSONObject{ { "id", "flux-dev" } }, JSONObject{ { "license", "none" } } };
}

// Three templates: a full album one with a description and defaults, a general one without an id,
// and a misc one. Only the first two reach the menu.
JSONArray templatesJSON()
{
    return JSONArray{ JSONObject{ { "id", "album-x" }, { "name", "Album X" }, { "category", "album" },
                          { "description", "A wide scene." },
                          { "placeholders", JSONArray{ "art_style", "mood word" } },
                          { "defaults", JSONObject{ { "art_style", "ink" }, { "mood word", "calm" } } } },
        JSONObject{
            { "name", "No Id" }, { "category", "general" }, { "placeholders", JSONArray{ "genre" } } },
        JSONObject{ { "id", "m" }, { "name", "Misc" }, { "category", "misc" } } };
}

// Drops these files at a point of the widget, as a file manager would.
bool dropFiles(QWidget *target, const QStringList &paths, QPoint at = QPoint(10, 10))
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    // The enter event goes first, as in a real drag. If the target refuses it, no drop is sent and
    // the function returns false.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // Returns true only when both the enter and the drop were accepted. Acceptance alone says
    // nothing about what the target did with the files.
    return drop.isAccepted();
}

// Decides which widgets count as interactive controls for the accessibility sweep. Inner parts of
// spin boxes, line edits and combo boxes are left out, and so are scroll bars.
bool isControl(QWidget *widget)
{
    if (qobject_cast<QAbstractSpinBox *>(widget->parentWidget())
        || qobject_cast<QLineEdit *>(widget->parentWidget())
        || qobject_cast<QComboBox *>(widget->parentWidget()))
        return false; // the parts of a compound control
    if (qobject_cast<QScrollBar *>(widget))
        return false;
    // A widget counts when it derives from one of these input base classes.
    return qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)
        || qobject_cast<QPlainTextEdit *>(widget) || qobject_cast<QComboBox *>(widget)
        || qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QAbstractSlider *>(widget);
}

} // namespace

class GenerateViewTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyControlIsNamedAndReachable();
    void generateButtonFollowsPromptAndConnection();
    void sizeSection();
    void modelPicker();
    void droppedFilesBecomeTheSource();
    void templateSheetFillsThePrompt();
    void templateWithoutIdClosesAndChangesNothing();
    void batchRunsIntoTheStrip();
    void previewActions();
    void lowDiskSpaceAlertOffersToGenerateAnyway();
    void loraRows();
    void notificationsRequestTheTab();

private:
    // Looks up a named child of the view. A missing child logs a warning with its name and returns
    // null, so the check that fails next can be traced to that name.
    template <typename T> T *find(const char *name) const
    {
        T *found = m_view->findChild<T *>(QLatin1String(name));
        if (!found)
            qWarning("no %s", name);
        return found;
    }
    void expandAll();

    IsolatedSettings m_settings;
    QTemporaryDir m_folder;
    // These are held by pointer so that cleanup can destroy them in a set order. The view is built
    // per test by START_SCREEN, after init.
    std::unique_ptr<GenerateTest::ScriptedBackend> m_scripted;
    std::unique_ptr<ImageCache> m_cache;
    std::unique_ptr<GenerateView> m_view;
};

// Runs before each test. It clears the settings and scripts the model and template listings on a
// fresh backend. The backend is not started yet, so a test can add replies before calling
// START_SCREEN, as the disk-space test does.
void GenerateViewTest::init()
{
    IsolatedSettings::clear();
    m_scripted = std::make_unique<GenerateTest::ScriptedBackend>();
    m_scripted->fake.addReply(QStringLiteral("list_models"), modelsJSON());
    m_scripted->fake.addReply(QStringLiteral("list_templates"), templatesJSON());
}

// Destroys the view first, then the cache and the backend it was built on.
void GenerateViewTest::cleanup()
{
    m_view.reset();
    m_cache.reset();
    m_scripted.reset();
}

// Expands every disclosure group, so controls inside collapsed groups are shown and can be found
// or clicked.
void GenerateViewTest::expandAll()
{
    for (DisclosureGroup *group : m_view->disclosureGroups())
        group->setExpanded(true);
}

// Starts the screen on a connected backend with its models and templates listed.
#define START_SCREEN()                                                                                       \
    do {                                                                                                     \
        m_scripted->start();                                                                                 \
        QCoro::waitFor(m_scripted->backend.ping());                                                          \
        QCoro::waitFor(m_scripted->backend.listModels());                                                    \
        m_cache = std::make_unique<ImageCache>();                                                            \
        m_view = std::make_unique<GenerateView>(                                                             \
            m_scripted->backend, *m_cache, ToastManager::shared(), QStringLiteral("generate-test"));         \
        m_view->resize(900, 650);                                                                            \
        m_view->show();                                                                                      \
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));                                                 \
        QTRY_VERIFY(!m_view->session().templates().templates().isEmpty());                                   \
    } while (false)

void GenerateViewTest::everyControlIsNamedAndReachable()
{
    // START_SCREEN waits until the templates have loaded, so the templates menu exists before the
    // sweep.
    START_SCREEN();
    GenerateSession &session = m_view->session();
    // Every state that brings controls of its own: a source, LoRA rows, batch mode, a preview
    // with batch results, templates.
    const QString image = GenerateTest::writePng(m_folder.filePath(QStringLiteral("a.png")), QSize(64, 64));
    // Waiting for the Ready state lets the controls for a loaded source appear before the sweep.
    session.form().setSourceImage(image);
    QTRY_COMPARE(session.form().sourceState(), GenerationForm::SourceState::Ready);
    session.form().addLoRAFiles({ QStringLiteral("/l/a.safetensors"), QStringLiteral("/l/b.safetensors") });
    session.form().setBatchMode(true);
    session.preview().appendBatchResult(image);
    session.preview().show(QImage(image), image);
    expandAll();

    QStringList unnamed, unreachable;
    int controls = 0;
    // Each control found is checked twice: it needs a non-blank accessible name, and its focus
    // policy must include tab focus. Failures are collected with the class and object name, so
    // every offender appears in one message.
    for (QWidget *widget : m_view->findChildren<QWidget *>()) {
        if (!isControl(widget))
            continue;
        ++controls;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        const QString label = QStringLiteral("%1 %2").arg(
            QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
            unnamed.append(label);
        if (!(widget->focusPolicy() & Qt::TabFocus))
            unreachable.append(label);
    }
    // More than 40 controls must be found. This keeps the sweep from passing on an empty or
    // half-built screen.
    QVERIFY(controls > 40);
    // As a screen reader walks it: what is on screen, down to the elements inside controls.
    const QStringList unnamedElements = unnamedInteractiveElements(m_view.get());
    QVERIFY2(unnamedElements.isEmpty(), qPrintable(unnamedElements.join(QStringLiteral(", "))));
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(QStringLiteral(", "))));

    // The names the spoken interface relies on.
    QCOMPARE(find<QComboBox>("modelPicker")->accessibleName(), QStringLiteral("Image generation model"));
    // The picker's name carries its current choice, "Custom" at the start.
    QCOMPARE(find<QComboBox>("aspectRatioPicker")->accessibleName(), QStringLiteral("Aspect ratio: Custom"));
    QCOMPARE(find<QPushButton>("sizePreset1400x1400")->accessibleName(),
        QStringLiteral("1400 by 1400 pixels, album cover"));
    // The strength slider describes its value as a percentage, 70 at the start.
    QCOMPARE(find<QSlider>("strengthSlider")->accessibleDescription(), QStringLiteral("70 percent"));
    // Remove buttons are numbered from zero, so removeLoRA1 belongs to the second file,
    // b.safetensors.
    QCOMPARE(find<QToolButton>("removeLoRA1")->accessibleName(), QStringLiteral("Remove b.safetensors"));
    QCOMPARE(find<QPushButton>("revealButton")->accessibleName(), QStringLiteral("Show in File Manager"));
    // With batch mode on and no count set, the button names four images.
    QCOMPARE(find<QPushButton>("generateButton")->accessibleName(), QStringLiteral("Generate 4 images"));
    QCOMPARE(find<QPushButton>("cancelButton")->accessibleName(), QStringLiteral("Cancel image generation"));
    QCOMPARE(find<QWidget>("workflowStrip")->accessibleName(),
        QStringLiteral("Workflow: Enter a prompt, refine with AI, then generate"));
}

// Generate and Refine stay disabled until the prompt has non-blank text, and the tooltip says why.
// Once the backend stops, the tooltip and an info banner point to Settings instead.
void GenerateViewTest::generateButtonFollowsPromptAndConnection()
{
    START_SCREEN();
    auto *button = find<QPushButton>("generateButton");
    auto *refine = find<QPushButton>("refineButton");
    QVERIFY(!button->isEnabled());
    QVERIFY(!refine->isEnabled());
    QCOMPARE(button->toolTip(), QStringLiteral("Enter a prompt to generate an image"));
    // Two spaces alone are blank, so the button stays disabled.
    QTest::keyClicks(m_view->promptSection()->promptEditor(), QStringLiteral("  "));
    QVERIFY(!button->isEnabled());
    QTest::keyClicks(m_view->promptSection()->promptEditor(), QStringLiteral("neon city"));
    QVERIFY(button->isEnabled());
    QVERIFY(refine->isEnabled());
    QCOMPARE(button->toolTip(), QStringLiteral("Generate image from your prompt (Ctrl+Return)"));

    // Ctrl+Return is the button's key.
    m_scripted->fake.addReply(QStringLiteral("generate_image"),
        resultJSON(GenerateTest::writePng(m_folder.filePath(QStringLiteral("r.png")), QSize(64, 64))));
    QTest::keyClick(m_view->promptSection()->promptEditor(), Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(m_scripted->requests(QStringLiteral("generate_image")).size(), 1);
    // Ctrl+Return starts a generation instead of typing a line break. The stored prompt keeps its
    // leading spaces as typed.
    QCOMPARE(m_view->session().form().settings().prompt, QStringLiteral("  neon city")); // no line feed typed
    QTRY_VERIFY(m_view->session().preview().hasImage());

    m_scripted->backend.stop();
    // Stopping the backend disables the button even though the prompt is still filled.
    QVERIFY(!button->isEnabled());
    QCOMPARE(button->toolTip(), QStringLiteral("Backend not connected — check Settings"));
    QVERIFY(m_view->findChild<QWidget *>(QStringLiteral("infoBanner"))->isVisibleTo(m_view.get()));
}

// A fixed ratio hides the presets, disables the width field and shows the computed size line.
// Going back to Custom, at index 0, restores the fields and keeps the width 1280 from 16:9.
void GenerateViewTest::sizeSection()
{
    START_SCREEN();
    auto *ratio = find<QComboBox>("aspectRatioPicker");
    auto *line = find<QLabel>("sizeLine");
    auto *width = find<QSpinBox>("widthField");
    auto *album = find<QPushButton>("sizePreset1400x1400");
    const QColor plainText = find<QPushButton>("sizePreset1280x768")->palette().color(QPalette::ButtonText);

    ratio->setCurrentIndex(ratio->findText(QStringLiteral("16:9 Wide")));
    // Setting the index in code does not emit activated, so the signal is emitted by hand, as a
    // user's choice would emit it.
    emit ratio->activated(ratio->currentIndex());
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), QStringLiteral("1280 x 720 px"));
    QVERIFY(!album->isVisible());
    QVERIFY(!width->isEnabled());
    QCOMPARE(ratio->accessibleName(), QStringLiteral("Aspect ratio: 16:9 Wide"));

    ratio->setCurrentIndex(0);
    emit ratio->activated(0);
    QVERIFY(!line->isVisible());
    QVERIFY(width->isEnabled());
    QCOMPARE(width->value(), 1280);
    album->click();
    QCOMPARE(m_view->session().form().settings().width, 1400);
    // The chosen preset is marked by a button text colour that differs from the unchosen presets.
    QVERIFY(album->palette().color(QPalette::ButtonText) != plainText);
    QCOMPARE(find<QPushButton>("sizePreset1024x1024")->palette().color(QPalette::ButtonText), plainText);
    // The width field passes -3 on to the form as it is.
    width->setValue(-3);
    QCOMPARE(m_view->session().form().settings().width, -3);
}

void GenerateViewTest::modelPicker()
{
    START_SCREEN();
    auto *picker = find<QComboBox>("modelPicker");
    QStringList titles;
    for (int i = 0; i < picker->count(); ++i)
        titles.append(picker->itemText(i));
    // The first item, "Default", stands for no model. Choosing "Unknown", the model without an id,
    // also leaves the form with no model.
    QCOMPARE(titles, (QStringList{ "Default", "Procedural Painter", "flux-dev", "Unknown" }));
    picker->setCurrentIndex(2);
    emit picker->activated(2);
    QCOMPARE(m_view->session().form().settings().model, QStringLiteral("flux-dev"));
    picker->setCurrentIndex(3);
    emit picker->activated(3);
    QCOMPARE(m_view->session().form().settings().model, std::nullopt);
}

void GenerateViewTest::droppedFilesBecomeTheSource()
{
    START_SCREEN();
    GenerationForm &form = m_view->session().form();
    const QString photo
        = GenerateTest::writePng(m_folder.filePath(QStringLiteral("Photo.PNG")), QSize(32, 32));
    // The gif and webp paths are never written. At drop time only the name decides which file is
    // taken, and reading the webp later reports it as unreadable.
    const QString gif = m_folder.filePath(QStringLiteral("moving.gif"));
    const QString webp = m_folder.filePath(QStringLiteral("still.webp"));
    QSignalSpy tab(m_view.get(), &GenerateView::switchTabRequested);

    // The drop is accepted as an event, but a gif alone sets no source.
    QVERIFY(dropFiles(m_view.get(), { gif }));
    QCOMPARE(form.settings().sourceImagePath, std::nullopt);
    // From several files, the screen takes the image among them. The uppercase ".PNG" extension
    // still counts, and a switch to tab 1 is requested.
    QVERIFY(dropFiles(m_view.get(), { photo, gif }));
    QCOMPARE(form.settings().sourceImagePath, photo);
    QCOMPARE(tab.last()[0].toInt(), 1);

    // A file dropped on the prompt is a source, not text.
    QWidget *editor = m_view->promptSection()->promptEditor()->viewport();
    form.removeSourceImage();
    // The drop reaches the editor's viewport, which is where a file manager drops text too. The
    // file becomes the source, and nothing is inserted into the prompt.
    QVERIFY(dropFiles(editor, { photo }));
    QCOMPARE(form.settings().sourceImagePath, photo);
    QCOMPARE(form.settings().prompt, QString());

    // The empty canvas takes its first file when it is an accepted image.
    EmptyCanvas *canvas = m_view->previewPane()->emptyCanvas();
    form.removeSourceImage();
    // The canvas takes the webp by its name. The state then turns Unreadable, because no such file
    // exists.
    QVERIFY(dropFiles(canvas, { webp }));
    QCOMPARE(form.settings().sourceImagePath, webp);
    QTRY_COMPARE(form.sourceState(), GenerationForm::SourceState::Unreadable);
    // A first file the canvas refuses goes on to the screen, which takes the image among them.
    form.removeSourceImage();
    QVERIFY(dropFiles(canvas, { gif, photo }));
    QCOMPARE(form.settings().sourceImagePath, photo);
}

void GenerateViewTest::templateSheetFillsThePrompt()
{
    START_SCREEN();
    m_scripted->fake.addReply(
        QStringLiteral("apply_template"), JSONObject{ { "prompt", "an ink album, stormy" } });
    auto *menuButton = find<QToolButton>("templatesMenu");
    QVERIFY(menuButton->isVisible());
    QStringList entries;
    for (QAction *action : menuButton->menu()->actions())
        entries.append(action->isSeparator() ? QStringLiteral("[%1]").arg(action->text()) : action->text());
    // Each section starts with a separator whose text is the category title. The misc template
    // belongs to no section and does not appear.
    QCOMPARE(entries, (QStringList{ "[Album]", "Album X", "[General]", "No Id" }));

    // Action 1 is "Album X"; action 0 is its Album separator.
    menuButton->menu()->actions()[1]->trigger();
    QDialog *sheet = nullptr;
    QTRY_VERIFY((sheet = m_view->window()->findChild<QDialog *>(QStringLiteral("sheet"))));
    QStringList labels;
    for (QLabel *label : sheet->findChildren<QLabel *>())
        labels.append(label->text());
    // The sheet labels come from placeholderLabel. The template's description is shown as a label
    // too.
    QVERIFY(labels.contains(QStringLiteral("Art_style")));
    QVERIFY(labels.contains(QStringLiteral("Mood Word")));
    QVERIFY(labels.contains(QStringLiteral("A wide scene.")));
    // The field's object name contains the raw placeholder, space included, and its accessible
    // name is the raw placeholder.
    auto *mood = sheet->findChild<QLineEdit *>(QStringLiteral("templateField_mood word"));
    QCOMPARE(mood->text(), QStringLiteral("calm"));
    QCOMPARE(mood->accessibleName(), QStringLiteral("mood word"));
    mood->clear();
    QTest::keyClicks(mood, QStringLiteral("stormy"));
    // Pressing Return in a field applies the sheet. The returned prompt replaces the form's
    // prompt, and the sheet closes.
    QTest::keyClick(mood, Qt::Key_Return);
    QTRY_COMPARE(m_view->session().form().settings().prompt, QStringLiteral("an ink album, stormy"));
    QTRY_VERIFY(!m_view->window()->findChild<QDialog *>(QStringLiteral("sheet")));
    const JSONObject sent = m_scripted->requests(QStringLiteral("apply_template")).first();
    QCOMPARE(GenerateTest::param(sent, "values")->encode(),
        QByteArray(R"({"art_style":"ink","mood word":"stormy"})"));
}

void GenerateViewTest::templateWithoutIdClosesAndChangesNothing()
{
    START_SCREEN();
    m_view->session().form().setPrompt(QStringLiteral("kept"));
    // Action 3 is "No Id", under the General separator at index 2.
    find<QToolButton>("templatesMenu")->menu()->actions()[3]->trigger();
    QDialog *sheet = nullptr;
    QTRY_VERIFY((sheet = m_view->window()->findChild<QDialog *>(QStringLiteral("sheet"))));
    // Applying a template without an id still closes the sheet, but it leaves the prompt as it was
    // and sends no request.
    sheet->findChild<QPushButton *>(QStringLiteral("templateApplyButton"))->click();
    QTRY_VERIFY(!m_view->window()->findChild<QDialog *>(QStringLiteral("sheet")));
    QCOMPARE(m_view->session().form().settings().prompt, QStringLiteral("kept"));
    QVERIFY(m_scripted->requests(QStringLiteral("apply_template")).isEmpty());
}

void GenerateViewTest::batchRunsIntoTheStrip()
{
    START_SCREEN();
    QStringList paths;
    for (int i = 1; i <= 3; ++i) {
        // Three files with distinct hues, one per image of the batch.
        paths.append(GenerateTest::writePng(m_folder.filePath(QStringLiteral("b%1.png").arg(i)),
            QSize(64, 64), QColor::fromHsv(i * 90, 200, 200)));
        // Each generate_image rule sends a 50 percent progress notification, pauses briefly, then
        // replies with its own file, so every image reports progress before its result arrives.
        m_scripted->fake.addRule(QStringLiteral("generate_image"),
            { JSONObject{ { "progress",
                  JSONObject{ { "stage", "refining" }, { "percent", 50 }, { "message", "" } } } },
                JSONObject{ { "sleep", 0.05 } },
                JSONObject{ { "reply", JSONObject{ { "result", resultJSON(paths.last(), i) } } } } });
    }
    GenerationForm &form = m_view->session().form();
    form.setPrompt(QStringLiteral("neon city"));
    form.setBatchMode(true);
    form.setBatchCount(3);
    m_view->disclosureGroups().last()->setExpanded(true);
    auto *generate = find<QPushButton>("generateButton");
    auto *cancel = find<QPushButton>("cancelButton");
    // The button title follows the batch count set on the form.
    QCOMPARE(generate->text(), QStringLiteral("Generate 3 Images"));

    QStringList lines;
    auto *line = find<QLabel>("progressLine");
    // While the run lasts, each progress change records the visible progress text and whether the
    // Generate button has reappeared. The guard ignores notifications that arrive after the run
    // ends.
    connect(&m_view->session().run(), &GenerationRun::progressChanged, this, [&] {
        if (!m_view->session().run().isRunning())
            return;
        if (line->isVisibleTo(m_view.get()))
            lines.append(line->text());
        if (generate->isVisibleTo(m_view.get()))
            lines.append(QStringLiteral("Generate button shown"));
    });
    generate->click();
    QVERIFY(cancel->isVisibleTo(m_view.get()));
    QTRY_VERIFY_WITH_TIMEOUT(!m_view->session().run().isRunning(), 10000);
    QVERIFY(generate->isVisibleTo(m_view.get()));
    // At least one progress line must report the third of three images. The message lists every
    // line recorded.
    QVERIFY2(std::any_of(lines.begin(), lines.end(),
                 [](const QString &text) { return text.startsWith(QLatin1String("Generating 3 of 3...")); }),
        qPrintable(lines.join(QStringLiteral(" | "))));
    QVERIFY(!lines.contains(QStringLiteral("Generate button shown"))); // Cancel stays for the whole batch

    BatchResultsStrip *strip = m_view->batchStrip();
    QCOMPARE(strip->findChild<QLabel *>(QStringLiteral("batchResultsTitle"))->text(),
        QStringLiteral("Batch Results (3)"));
    QList<ResultThumbnail *> thumbnails = strip->thumbnails();
    QCOMPARE(thumbnails.size(), 3);
    // The preview ends on the last result, and only that thumbnail is described as the preview.
    QCOMPARE(m_view->session().preview().path(), paths[2]);
    QVERIFY(thumbnails[2]->accessibleDescription().contains(QStringLiteral("preview")));
    // The previewed thumbnail is scrolled into view.
    QScrollArea *row = strip->findChild<QScrollArea *>();
    // Shifting the thumbnail by the scroll value turns its geometry into viewport coordinates,
    // which checks that it was scrolled into view.
    QTRY_VERIFY(row->viewport()->rect().contains(
        thumbnails[2]->geometry().translated(-row->horizontalScrollBar()->value(), 0)));
    // Clicking a thumbnail previews it and moves the preview marker to it.
    thumbnails[0]->click();
    QTRY_COMPARE(m_view->session().preview().path(), paths[0]);
    QVERIFY(!thumbnails[2]->accessibleDescription().contains(QStringLiteral("preview")));
    // Clearing the batch hides the strip but keeps the image that is currently previewed.
    strip->findChild<QPushButton *>(QStringLiteral("clearBatchButton"))->click();
    QVERIFY(!strip->isVisibleTo(m_view.get()));
    QCOMPARE(m_view->session().preview().path(), paths[0]);
}

void GenerateViewTest::previewActions()
{
    START_SCREEN();
    const QString image
        = GenerateTest::writePng(m_folder.filePath(QStringLiteral("shown.png")), QSize(40, 30), Qt::magenta,
            QStringLiteral("violet dusk\nSteps: 9, Seed: 5, Size: 40x30, Model: procedural-painter"));
    GenerateSession &session = m_view->session();
    QSignalSpy painted(m_view->previewPane()->imageView(), &ResultImageView::painted);
    session.preview().show(QImage(image), image);
    QVERIFY(find<QWidget>("resultImage")->isVisible());
    // Progress, many times a second while a batch runs, leaves the shown picture unpainted.
    QTRY_VERIFY(!painted.isEmpty());
    QTest::qWait(50);
    painted.clear();
    for (int i = 0; i < 5; ++i)
        emit session.run().progressChanged();
    QTest::qWait(50);
    QCOMPARE(painted.count(), 0);

    find<QPushButton>("copyButton")->click();
    // Copy puts the full 40x30 image on the clipboard and confirms it with a toast.
    QCOMPARE(QApplication::clipboard()->image().size(), QSize(40, 30));
    QCOMPARE(ToastManager::shared().currentToast()->message, QStringLiteral("Copied to clipboard"));

    find<QPushButton>("useAsSourceButton")->click();
    QCOMPARE(session.form().settings().sourceImagePath, image);

    // Reusing settings reads this file's parameters text. The model matches a listed id, so it is
    // kept.
    find<QPushButton>("reuseSettingsButton")->click();
    QTRY_COMPARE(session.form().settings().prompt, QStringLiteral("violet dusk"));
    QCOMPARE(session.form().settings().model, QStringLiteral("procedural-painter"));
    QCOMPARE(session.form().settings().width, 40);

    // Ctrl+S opens the save panel; a file that cannot be written ends in the "Export Failed" alert.
    QTest::keyClick(m_view.get(), Qt::Key_S, Qt::ControlModifier);
    QFileDialog *panel = nullptr;
    QTRY_VERIFY((panel = m_view->findChild<QFileDialog *>(QStringLiteral("exportSavePanel"))));
    // An existing plain file is used as a folder in the export path, so writing there must fail.
    QFile plain(m_folder.filePath(QStringLiteral("plain-file")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(plain.fileName() + "/artwork.png");
    static_cast<QDialog *>(panel)->accept();
    QMessageBox *alert = nullptr;
    QTRY_VERIFY((alert = m_view->findChild<QMessageBox *>(QStringLiteral("exportFailedAlert"))));
    QCOMPARE(alert->windowTitle(), QStringLiteral("Export Failed"));
    QVERIFY(alert->text().startsWith(QLatin1String("Export failed: ")));
    QVERIFY(alert->text().contains(QLatin1String("Suggestion: Check disk space and file permissions.")));
    // The export error stays set until the alert is dismissed with OK.
    QCOMPARE(m_view->previewPane()->exportError().has_value(), true);
    alert->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(!m_view->previewPane()->exportError().has_value());
}

void GenerateViewTest::lowDiskSpaceAlertOffersToGenerateAnyway()
{
    // The disk-space reply is scripted before START_SCREEN, which starts the backend. Its 7.26
    // appears in the alert rounded to one decimal, "7.3 GB".
    m_scripted->fake.addReply(QStringLiteral("check_disk_space"), GenerateTest::diskJSON(7.26, true, false));
    m_scripted->fake.addReply(QStringLiteral("generate_image"),
        resultJSON(GenerateTest::writePng(m_folder.filePath(QStringLiteral("r.png")), QSize(64, 64))));
    START_SCREEN();
    m_view->session().form().setPrompt(QStringLiteral("neon city"));
    find<QPushButton>("generateButton")->click();
    QMessageBox *alert = nullptr;
    QTRY_VERIFY((alert = m_view->findChild<QMessageBox *>(QStringLiteral("lowDiskSpaceAlert"))));
    QCOMPARE(alert->windowTitle(), QStringLiteral("Low Disk Space"));
    QCOMPARE(alert->text(),
        QStringLiteral("Only 7.3 GB of disk space remaining. Generation may fail if space runs out."));
    // While the alert is open, no generation request has been sent.
    QVERIFY(m_scripted->requests(QStringLiteral("generate_image")).isEmpty());
    alert->findChild<QPushButton *>(QStringLiteral("generateAnywayButton"))->click();
    QTRY_VERIFY(m_view->session().preview().hasImage());
    // Generating anyway does not check the disk a second time.
    QCOMPARE(m_scripted->fake.receivedMethods().count(QStringLiteral("check_disk_space")), 1);
}

void GenerateViewTest::loraRows()
{
    START_SCREEN();
    expandAll();
    GenerationForm &form = m_view->session().form();
    form.addLoRAFiles({ "/l/a.safetensors", "/l/b.safetensors", "/l/c.safetensors" });
    // The scale slider shows only while at least one LoRA row exists.
    auto *scale = find<QSlider>("loraScaleSlider");
    QVERIFY(scale->isVisible());
    find<QToolButton>("removeLoRA1")->click();
    QCOMPARE(form.settings().loraPaths, (QStringList{ "/l/a.safetensors", "/l/c.safetensors" }));
    // Rows are renumbered after a removal, so c.safetensors moves from index 2 to index 1.
    QTRY_COMPARE(find<QToolButton>("removeLoRA1")->accessibleName(), QStringLiteral("Remove c.safetensors"));
    find<QToolButton>("removeLoRA1")->click();
    // The rows may be rebuilt only after the click, so the last remaining button is waited for.
    QTRY_VERIFY(find<QToolButton>("removeLoRA0"));
    find<QToolButton>("removeLoRA0")->click();
    QVERIFY(form.settings().loraPaths.isEmpty());
    // Removing the last row empties the list and hides the scale slider.
    QVERIFY(!scale->isVisible());
}

void GenerateViewTest::notificationsRequestTheTab()
{
    START_SCREEN();
    QSignalSpy tab(m_view.get(), &GenerateView::switchTabRequested);
    const QString bare = GenerateTest::writePng(m_folder.filePath(QStringLiteral("bare.png")), QSize(8, 8));
    // A file without settings only raises a toast and requests no tab switch.
    m_view->reuseSettings(bare);
    QTRY_COMPARE(ToastManager::shared().currentToast()->message,
        QStringLiteral("No generation settings found in bare.png"));
    QCOMPARE(tab.size(), 0);
    const QString made = GenerateTest::writePng(m_folder.filePath(QStringLiteral("made.png")), QSize(8, 8),
        Qt::blue, QStringLiteral("neon city\nSteps: 3, Size: 8x8, Model: flux-dev"));
    m_view->reuseSettings(made);
    // A successful reuse requests tab 1 once and applies the model from the file.
    QTRY_COMPARE(tab.size(), 1);
    QCOMPARE(tab[0][0].toInt(), 1);
    QCOMPARE(m_view->session().form().settings().model, QStringLiteral("flux-dev"));
    // useAsSource requests the tab right away, without waiting, and expands the first disclosure
    // group.
    m_view->useAsSource(made);
    QCOMPARE(tab.size(), 2);
    QVERIFY(m_view->disclosureGroups().first()->isExpanded());
}

QTEST_MAIN(GenerateViewTest)
#include "tst_generateview.moc"
