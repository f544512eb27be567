#pragma once

#include <QString>

#include <functional>

class QMenu;

// The entries "★" to "★★★★★" of a rating menu, named by number for screen readers; the object
// name of entry n is the pattern with %1 replaced by n.
void addRatingEntries(QMenu *menu, const QString &objectNamePattern, const std::function<void(int)> &chosen);
