/*
 * Owns one window's Generate parts and wires them to one another: the run and edits share the
 * preview and the error line, and reuse fills the form. Generation reads the form's settings at
 * call time. Refine and preview are coroutines that check the session still exists after they
 * wait.
 */
#include "generate/GenerateSession.h"

#include "backend/BackendViewModel.h"
#include "backend/RPCModels.h"
#include "generate/GenerationRequestBuilder.h"
#include "imaging/ImageCache.h"

#include <QPointer>

// Members are built in their declaration order, so the preview and error line exist before the run
// and edits that take them.
GenerateSession::GenerateSession(BackendViewModel &backend, ImageCache &cache, ToastManager &toasts,
    const QString &windowStateGroup, QObject *parent)
    : QObject(parent), m_backend(backend), m_cache(cache), m_toasts(toasts), m_form(cache, windowStateGroup),
      m_run(backend, cache, m_preview, m_error), m_edits(backend, cache, m_preview, m_error),
      m_templates(backend), m_reuse(m_form, backend, toasts)
{
}

void GenerateSession::generate()
{
    m_run.generate(m_form.settings());
}

void GenerateSession::generateSkippingDiskCheck()
{
    m_run.generateSkippingDiskCheck(m_form.settings());
}

bool GenerateSession::canRefine() const
{
    return m_form.hasPrompt() && !m_backend.isThinking();
}

void GenerateSession::refinePrompt()
{
    const QString roughIdea = trimmedPrompt(m_form.settings().prompt);
    if (roughIdea.isEmpty())
        return;
    runRefine(roughIdea);
}

QCoro::Task<> GenerateSession::runRefine(QString roughIdea)
{
    // If the session is deleted during the await, self becomes null and the result is dropped.
    QPointer<GenerateSession> self(this);
    std::optional<QString> refined;
    QString failure;
    try {
        refined = co_await m_backend.refinePrompt(roughIdea);
    } catch (const std::exception &error) {
        failure = errorDescription(error);
    }
    if (!self)
        co_return;
    if (refined)
        m_form.setPrompt(*refined);
    else
        m_error.set(failure);
}

void GenerateSession::useResultAsSource()
{
    if (!m_preview.path().isEmpty())
        m_form.setSourceImage(m_preview.path());
}

QCoro::Task<> GenerateSession::previewResult(QString path)
{
    QPointer<GenerateSession> self(this);
    const QImage image = co_await m_cache.loadImage(path);
    if (self && !image.isNull())
        m_preview.show(image, path);
}
