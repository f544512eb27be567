#pragma once

#include "settings/SettingsChoices.h"

#include <QList>
#include <QString>

// The chat providers the walkthrough offers, with the settings' identifiers: those that can run
// here, the recommended one first.
struct OnboardingProvider {
    QString identifier;
    QString title;
    QString subtitle;
    bool recommended = false;
};

QList<OnboardingProvider> onboardingProviders(const BackendPlatform &platform);

// What the last step says about the image engine in use, so it promises no download that the
// engine does not make.
struct ImageEngineNote {
    QString checklistItem;
    QString caption; // empty: none
};

ImageEngineNote imageEngineNote(const QString &imageBackend);
