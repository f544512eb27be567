/*
 * Reads the backend's system info for the first-run check: a display name for the processor
 * architecture, and free-disk and memory figures with low thresholds and whole-gigabyte text.
 * Figures come through SystemInfoFormatting::number, so an absent figure stays an empty optional
 * and is shown as empty or "Unknown".
 */
#include "onboarding/SystemCheck.h"

#include "settings/SettingsChoices.h"
#include "settings/SystemInfoFormatting.h"

#include <algorithm>
#include <cmath>

namespace SystemCheck {

QString chipName(const JSONObject &systemInfo)
{
    const JSONValue *value = systemInfo.find(QStringLiteral("architecture"));
    const QString architecture = value && value->string() ? value->string()->trimmed() : QString();
    if (architecture.isEmpty())
        return QStringLiteral("Unknown");
    // Compared in lower case, so "X86_64" also matches; an unmatched value is returned trimmed but
    // in its original case.
    const QString machine = architecture.toLower();
    if (machine == QLatin1String("x86_64") || machine == QLatin1String("amd64"))
        return QStringLiteral("x86-64");
    if (machine == QLatin1String("arm64") || machine == QLatin1String("aarch64"))
        return BackendPlatform::fromSystemInfo(systemInfo).appleSilicon ? QStringLiteral("Apple Silicon")
                                                                        : QStringLiteral("ARM64");
    return architecture;
}

Reading Reading::from(const JSONObject &systemInfo)
{
    return { SystemInfoFormatting::number(systemInfo, QStringLiteral("disk_free_gb")),
        SystemInfoFormatting::number(systemInfo, QStringLiteral("ram_gb")) };
}

QString Reading::freeDiskText() const
{
    return freeDiskGB ? wholeGigabytes(*freeDiskGB) : QString();
}

QString Reading::memoryText() const
{
    return memoryGB ? wholeGigabytes(*memoryGB) : QStringLiteral("Unknown");
}

QString wholeGigabytes(double gigabytes)
{
    // The largest double below 2^63, so the conversion is always defined.
    constexpr double limit = 9.2e18;
    // trunc drops the fraction toward zero: 12.9 reads "12 GB" and -0.5 reads "0 GB".
    const auto whole = qint64(std::trunc(std::clamp(gigabytes, -limit, limit)));
    return QStringLiteral("%1 GB").arg(whole);
}

} // namespace SystemCheck
