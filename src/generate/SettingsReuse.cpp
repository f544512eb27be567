/*
 * Reads an image's generation parameters off the main thread and fills the form with them, either
 * on request through reuseFrom or when the user accepts the offer made for the current source
 * image. The constructor watches the form's source: each new path drops any pending offer and
 * starts a read, and a finished read is kept only if its path is still the current one. fill
 * applies the parameters against the backend's model list and reports the outcome in a toast.
 */
#include "generate/SettingsReuse.h"

#include "backend/BackendViewModel.h"
#include "generate/GenerationForm.h"
#include "shell/ToastManager.h"

#include <QCoro/QCoroFuture>
#include <QFileInfo>
#include <QPointer>

SettingsReuse::SettingsReuse(
    GenerationForm &form, BackendViewModel &backend, ToastManager &toasts, QObject *parent)
    : QObject(parent), m_form(form), m_backend(backend), m_toasts(toasts)
{
    connect(&m_form, &GenerationForm::sourceChanged, this, [this] {
        const QString path = m_form.settings().sourceImagePath.value_or(QString());
        // A repeated signal for the same path keeps the offer as it is and skips a second read.
        if (path == m_offerPath)
            return;
        m_offerPath = path;
        if (m_sourceOffer) {
            m_sourceOffer.reset();
            emit sourceOfferChanged();
        }
        if (!path.isEmpty())
            readSourceOffer(path);
    });
}

QCoro::Task<bool> SettingsReuse::reuseFrom(QString path)
{
    QPointer<SettingsReuse> self(this);
    const std::optional<GenerationParameters> parameters = co_await readGenerationParameters(path);
    // The object may have been destroyed during the read; the QPointer is then null and no member
    // is touched.
    if (!self)
        co_return false;
    if (!parameters) {
        m_toasts.show(QStringLiteral("No generation settings found in %1").arg(QFileInfo(path).fileName()),
            ToastStyle::Info);
        co_return false;
    }
    fill(*parameters, path);
    co_return true;
}

void SettingsReuse::acceptSourceOffer()
{
    if (!m_sourceOffer)
        return;
    // Copied first, because reset() destroys the value that m_sourceOffer holds.
    const GenerationParameters parameters = *m_sourceOffer;
    m_sourceOffer.reset();
    emit sourceOfferChanged();
    fill(parameters, m_offerPath);
}

QCoro::Task<> SettingsReuse::readSourceOffer(QString path)
{
    QPointer<SettingsReuse> self(this);
    std::optional<GenerationParameters> parameters = co_await readGenerationParameters(path);
    // The source may have changed while the file was read.
    if (!self || path != m_offerPath || !parameters)
        co_return;
    m_sourceOffer = std::move(parameters);
    emit sourceOfferChanged();
}

void SettingsReuse::fill(const GenerationParameters &parameters, const QString &path)
{
    const GenerationForm::Reuse reuse = m_form.applyParameters(parameters, m_backend.availableModels());
    const QString name = QFileInfo(path).fileName();
    if (reuse.unavailableModel) {
        m_toasts.show(
            QStringLiteral("Settings reused from %1; its model \u201c%2\u201d is not available here")
                .arg(name, *reuse.unavailableModel),
            ToastStyle::Info);
    } else {
        m_toasts.show(QStringLiteral("Settings reused from %1").arg(name), ToastStyle::Success);
    }
}
