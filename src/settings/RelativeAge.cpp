/*
 * Turns an age in seconds into a count of its largest whole unit, with a month as 30 days and a
 * year as 365.
 */
#include "settings/RelativeAge.h"

#include <array>

QString relativeAge(qint64 seconds)
{
    struct Unit {
        qint64 seconds;
        const char *one;
        const char *many;
    };
    static constexpr std::array<Unit, 6> units{ {
        { 365 * 86400, "year", "years" },
        { 30 * 86400, "month", "months" },
        { 7 * 86400, "week", "weeks" },
        { 86400, "day", "days" },
        { 3600, "hour", "hours" },
        { 60, "minute", "minutes" },
    } };
    const qint64 age = qMax<qint64>(0, seconds); // a clock set back reads as just now
    // Units run from largest to smallest and the first that fits wins. For example, 90000 s is
    // under a week but at least 86400, which gives 1 and so "1 day".
    for (const Unit &unit : units) {
        if (age >= unit.seconds) {
            const qint64 count = age / unit.seconds;
            return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? unit.one : unit.many));
        }
    }
    return QStringLiteral("less than a minute");
}
