/*
 * Splits dotted version strings into integers and compares them place by place.
 */
#include "settings/Versions.h"

#include <QStringList>

namespace Versions {

QList<qint64> components(const QString &version)
{
    QList<qint64> result;
    for (const QString &piece : version.split(u'.', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 number = piece.toLongLong(&ok, 10);
        if (ok)
            result.append(number);
    }
    return result;
}

Order compare(const QString &a, const QString &b)
{
    const QList<qint64> left = components(a);
    const QList<qint64> right = components(b);
    // Example: "1.10" against "1.9" gives 1, 10 and 1, 9. At the second place 10 > 9, so the
    // result is Descending.
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        const qint64 x = left.value(i, 0);
        const qint64 y = right.value(i, 0);
        if (x != y)
            return x < y ? Order::Ascending : Order::Descending;
    }
    return Order::Same;
}

} // namespace Versions
