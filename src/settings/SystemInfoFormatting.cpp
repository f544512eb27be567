/*
 * Turns the backend's system-information JSON into display text: labels from keys, values from
 * strings or numbers, and a disk summary built from two numeric fields. number() accepts JSON
 * numbers or numeric strings, and DiskUsage::from uses it for both disk fields. The DiskUsage
 * methods then derive a fraction, a warning level and two sentences from that pair.
 */
#include "settings/SystemInfoFormatting.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace SystemInfoFormatting {

namespace {

// Truncated toward zero, held inside what a qint64 can show.
qint64 wholeNumber(double value)
{
    // Just under the qint64 maximum of about 9.22e18, so the cast after trunc stays in range.
    constexpr double limit = 9.2e18;
    return qint64(std::trunc(std::clamp(value, -limit, limit)));
}

} // namespace

QString formatNumber(double value)
{
    // The C library's rounding (7.25 gives 7.2), which QString::asprintf does not share.
    char text[400];
    // Whole values drop the decimal: 16.0 prints "16". Infinities and NaN take the "%.1f" branch.
    // The 400-byte buffer holds even the widest "%.0f" output of a finite double.
    const bool whole = std::isfinite(value) && value == std::floor(value);
    std::snprintf(text, sizeof text, whole ? "%.0f" : "%.1f", value);
    return QString::fromLatin1(text);
}

QString label(const QString &key)
{
    // Example: "CPU_count" becomes "Cpu Count:".
    QString words = key;
    words.replace(u'_', u' ');
    // Word by word: the first letter upper case, the rest lower case.
    bool wordStart = true;
    for (QChar &character : words) {
        if (character.isSpace()) {
            wordStart = true;
            continue;
        }
        character = wordStart ? character.toUpper() : character.toLower();
        wordStart = false;
    }
    return words + u':';
}

QString value(const JSONValue &value)
{
    if (const QString *text = value.string())
        return *text;
    if (const double *number = value.number())
        return formatNumber(*number);
    return QStringLiteral("---");
}

std::optional<double> number(const JSONObject &info, const QString &key)
{
    const JSONValue *value = info.find(key);
    if (!value)
        return std::nullopt;
    if (const double *number = value->number())
        return *number;
    if (const QString *text = value->string()) {
        bool ok = false;
        // Trimmed first, so " 12.5 " reads as 12.5; a result that is not finite is refused like
        // unparseable text.
        const double parsed = text->trimmed().toDouble(&ok);
        if (ok && std::isfinite(parsed))
            return parsed;
    }
    return std::nullopt;
}

std::optional<DiskUsage> DiskUsage::from(const JSONObject &info)
{
    const std::optional<double> free = number(info, QStringLiteral("disk_free_gb"));
    const std::optional<double> total = number(info, QStringLiteral("disk_total_gb"));
    // A zero or negative total is refused so usedFraction never divides by it; free is not checked
    // here.
    if (!free || !total || *total <= 0)
        return std::nullopt;
    return DiskUsage{ *free, *total };
}

double DiskUsage::usedFraction() const
{
    // Example: 12 free of 500 gives 488 / 500 = 0.976; free above total would go negative and is
    // held at 0.
    return std::clamp((totalGB - freeGB) / totalGB, 0.0, 1.0);
}

DiskUsage::Level DiskUsage::level() const
{
    // Both tests are strict, so exactly 2 GB free is Low and exactly 10 GB is Plenty.
    if (freeGB < 2)
        return Level::Critical;
    if (freeGB < 10)
        return Level::Low;
    return Level::Plenty;
}

QString DiskUsage::text() const
{
    return QStringLiteral("%1 GB free of %2 GB").arg(formatNumber(freeGB), formatNumber(totalGB));
}

QString DiskUsage::accessibilityValue() const
{
    // Both numbers are truncated, not rounded: a fraction of 0.976 gives 97.6, shown as 97.
    return QStringLiteral("%1 percent used, %2 gigabytes free")
        .arg(wholeNumber(usedFraction() * 100))
        .arg(wholeNumber(freeGB));
}

} // namespace SystemInfoFormatting
