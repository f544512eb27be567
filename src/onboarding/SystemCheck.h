#pragma once

#include "backend/JSONValue.h"

#include <QString>

#include <optional>

// What the first-run system check makes of the backend's system information.
namespace SystemCheck {

constexpr double lowDiskGB = 20;
constexpr double lowMemoryGB = 16;

// The processor family as the backend reports it: "x86-64", "ARM64" ("Apple Silicon" on a Mac),
// "Unknown" when it says nothing, and any other value as it is.
QString chipName(const JSONObject &systemInfo);

struct Reading {
    std::optional<double> freeDiskGB; // "disk_free_gb"
    std::optional<double> memoryGB; // "ram_gb"

    static Reading from(const JSONObject &systemInfo);

    bool diskIsLow() const { return freeDiskGB && *freeDiskGB < lowDiskGB; }
    bool memoryIsLow() const { return memoryGB && *memoryGB < lowMemoryGB; }
    QString freeDiskText() const; // "12 GB"; empty when unknown
    QString memoryText() const; // "16 GB", or "Unknown"
};

// Whole gigabytes, truncated: "12 GB". Figures beyond any disk read as the largest whole number.
QString wholeGigabytes(double gigabytes);

} // namespace SystemCheck
