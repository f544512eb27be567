#pragma once

#include <QList>
#include <QString>

// Dotted version numbers as the update feed writes them.
namespace Versions {

// Split on ".", empty pieces dropped, each piece read as a base-10 integer (with an optional
// sign); pieces that are not integers are dropped: "2..1" is 2, 1 and "1.2-beta" is 1.
QList<qint64> components(const QString &version);

enum class Order { Ascending, Same, Descending }; // Ascending: the first is older

// Component by component, a missing one counting as 0: 1.2 equals 1.2.0, 1.10 is newer than 1.9.
Order compare(const QString &a, const QString &b);

} // namespace Versions
