#pragma once

#include "generate/ErrorLine.h"
#include "generate/GenerationForm.h"
#include "generate/GenerationRun.h"
#include "generate/PromptTemplates.h"
#include "generate/ResultEdits.h"
#include "generate/ResultPreview.h"
#include "generate/SettingsReuse.h"

#include <QObject>

#include <QCoro/QCoroTask>

class BackendViewModel;
class ImageCache;
class ToastManager;

// Everything the Generate screen works on, for one window: the form, the run, the preview and
// its edits, the templates, the reuse of settings and the one error line they share.
class GenerateSession : public QObject {
    Q_OBJECT
public:
    GenerateSession(BackendViewModel &backend, ImageCache &cache, ToastManager &toasts,
        const QString &windowStateGroup, QObject *parent = nullptr);

    BackendViewModel &backend() const { return m_backend; }
    ImageCache &cache() const { return m_cache; }
    ToastManager &toasts() const { return m_toasts; }
    ErrorLine &error() { return m_error; }
    GenerationForm &form() { return m_form; }
    ResultPreview &preview() { return m_preview; }
    GenerationRun &run() { return m_run; }
    ResultEdits &edits() { return m_edits; }
    PromptTemplates &templates() { return m_templates; }
    SettingsReuse &reuse() { return m_reuse; }

    // Generate with the form as it is now (the button and Ctrl+Return).
    void generate();
    void generateSkippingDiskCheck();
    // "Refine": the backend's rewrite of the rough idea replaces the prompt.
    void refinePrompt();
    bool canRefine() const;
    // The previewed result becomes the source image.
    void useResultAsSource();
    // A batch thumbnail becomes the previewed image.
    QCoro::Task<> previewResult(QString path);

private:
    QCoro::Task<> runRefine(QString roughIdea);

    BackendViewModel &m_backend;
    ImageCache &m_cache;
    ToastManager &m_toasts;
    ErrorLine m_error;
    GenerationForm m_form;
    ResultPreview m_preview;
    GenerationRun m_run;
    ResultEdits m_edits;
    PromptTemplates m_templates;
    SettingsReuse m_reuse;
};
