#pragma once

#include <QString>
#include <QStringList>

// The actions of the desktop entry (the launcher's right-click menu), by their action names.
namespace DesktopActions {
inline constexpr const char *newGeneration = "new-generation";
inline constexpr const char *openGallery = "open-gallery";

QStringList names();
bool isKnown(const QString &actionName);
} // namespace DesktopActions
