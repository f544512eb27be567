#pragma once

#include "generate/GenerationParameters.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <optional>

class BackendViewModel;
class GenerationForm;
class ToastManager;

// Filling the form with the settings an image was made with, read from its "parameters" text
// off the main thread; and, for a source image that carries them, the offer to do so.
class SettingsReuse : public QObject {
    Q_OBJECT
public:
    SettingsReuse(
        GenerationForm &form, BackendViewModel &backend, ToastManager &toasts, QObject *parent = nullptr);

    // Fills the form and says so in a toast; true when the file had settings to reuse.
    QCoro::Task<bool> reuseFrom(QString path);

    // The source image's own settings, when it has any: the screen offers them beside it.
    const std::optional<GenerationParameters> &sourceOffer() const { return m_sourceOffer; }
    void acceptSourceOffer();

signals:
    void sourceOfferChanged();

private:
    QCoro::Task<> readSourceOffer(QString path);
    void fill(const GenerationParameters &parameters, const QString &path);

    GenerationForm &m_form;
    BackendViewModel &m_backend;
    ToastManager &m_toasts;
    std::optional<GenerationParameters> m_sourceOffer;
    QString m_offerPath;
};
