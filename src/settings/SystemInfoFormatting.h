#pragma once

#include "backend/JSONValue.h"

#include <QString>

#include <optional>

// How the System pane reads and writes what the backend reports about the machine.
namespace SystemInfoFormatting {

// Whole numbers without decimals, others with one: 16, 15.5, 15.6 (for 15.55).
QString formatNumber(double value);
// "disk_free_gb" reads as "Disk Free Gb:".
QString label(const QString &key);
// Text as it is, numbers through formatNumber, "---" for anything else.
QString value(const JSONValue &value);
// A JSON number, or a string holding a decimal number; nothing for anything else.
std::optional<double> number(const JSONObject &info, const QString &key);

struct DiskUsage {
    enum class Level { Plenty, Low, Critical };

    double freeGB = 0;
    double totalGB = 0;

    // From "disk_free_gb" and "disk_total_gb"; nothing unless both are numbers and the total is
    // above 0.
    static std::optional<DiskUsage> from(const JSONObject &info);

    double usedFraction() const; // 0 to 1
    Level level() const; // red below 2 GB free, orange below 10 GB
    QString text() const; // "12 GB free of 500 GB"
    QString accessibilityValue() const; // "97 percent used, 12 gigabytes free"
};

} // namespace SystemInfoFormatting
