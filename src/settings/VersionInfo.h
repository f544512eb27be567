#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The update feed's record. Every key but "minimumVersion" is required; unknown keys are ignored.
struct VersionInfo {
    QString version;
    QString build;
    QString releaseNotes;
    QString downloadURL;
    QString releaseDate;
    std::optional<QString> minimumVersion; // absent, null or empty: no minimum

    // Throws JSONError for malformed JSON or a record without its required keys.
    static VersionInfo decode(const QByteArray &body);
    bool hasMinimumVersion() const { return minimumVersion && !minimumVersion->isEmpty(); }

    friend bool operator==(const VersionInfo &, const VersionInfo &) = default;
};
