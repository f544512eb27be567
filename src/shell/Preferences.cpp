/*
 * Backs the Preference enum with a fixed table of storage keys, types and defaults, and reads and
 * writes each one through a new default QSettings on every call. value finds the entry by enum
 * position and converts the stored QVariant to the entry's type, using the default when the key is
 * absent or unconvertible. set and reset write or remove the key and then emit changed so
 * listeners re-read. WindowState does the same for window keys, prefixing each with its group and
 * taking the target type from the key's default.
 */
#include "shell/Preferences.h"

#include <QSettings>

#include <array>

namespace {

using Definition = Preferences::Definition;

// Indexed by the enum's integer value, so a new Preference needs an entry at the same position and
// a larger array size; e.g. ReduceMotion, the fifteenth enumerator, is index 14.
const std::array<Definition, 15> &definitions()
{
    // In the order of the enum.
    static const std::array<Definition, 15> table{ {
        { "hasCompletedOnboarding", QMetaType::Bool, false },
        { "hasSeenWorkflowHint", QMetaType::Bool, false },
        { "workflowHintViews", QMetaType::Int, 0 },
        { "hasSeenGalleryHint", QMetaType::Bool, false },
        { "imageBackend", QMetaType::QString, QStringLiteral("procedural") },
        { "remoteServerURL", QMetaType::QString, QString() },
        { "llmProvider", QMetaType::QString, QStringLiteral("ollama") },
        { "mlxModel", QMetaType::QString, QStringLiteral("mlx-community/Qwen3.5-9B-4bit") },
        { "openrouterModel", QMetaType::QString, QStringLiteral("qwen/qwen3.5-27b") },
        { "ollamaURL", QMetaType::QString, QStringLiteral("http://localhost:11434/v1/chat/completions") },
        { "ollamaModel", QMetaType::QString, QStringLiteral("qwen3:8b") },
        { "UpdateChecker.lastCheck", QMetaType::QDateTime, QVariant() },
        { "UpdateChecker.skipVersion", QMetaType::QString, QVariant() },
        { "UpdateChecker.autoCheckOnStartup", QMetaType::Bool, true },
        { "reduceMotion", QMetaType::Bool, false },
    } };
    return table;
}

// Converts in place, e.g. the text "true" read back from the file becomes bool true for a Bool
// entry. A failed conversion also yields the fallback, so entries whose default is an invalid
// QVariant come back invalid.
QVariant converted(QVariant stored, QMetaType::Type type, const QVariant &fallback)
{
    if (!stored.isValid())
        return fallback;
    // QSettings hands back text for values it read from the file.
    if (stored.convert(QMetaType(type)))
        return stored;
    return fallback;
}

} // namespace

const Preferences::Definition &Preferences::definition(Preference preference)
{
    return definitions()[std::size_t(preference)];
}

Preferences::Preferences(QObject *parent) : QObject(parent) { }

Preferences &Preferences::shared()
{
    // Created on the first call; C++ guarantees a function-local static is initialized once even
    // if threads race.
    static Preferences *instance = new Preferences(); // lives for the rest of the process
    return *instance;
}

QVariant Preferences::value(Preference preference) const
{
    const Definition &entry = definition(preference);
    // No value is cached here: each read goes to QSettings, so it sees what set or reset wrote.
    return converted(QSettings().value(QLatin1String(entry.key)), entry.type, entry.defaultValue);
}

bool Preferences::contains(Preference preference) const
{
    return QSettings().contains(QLatin1String(definition(preference).key));
}

void Preferences::set(Preference preference, const QVariant &value)
{
    QSettings().setValue(QLatin1String(definition(preference).key), value);
    // Emitted even when the new value equals the stored one, so listeners re-read on every set.
    emit changed(preference);
}

void Preferences::reset(Preference preference)
{
    QSettings().remove(QLatin1String(definition(preference).key));
    emit changed(preference);
}

const char *WindowState::keyName(WindowStateKey key)
{
    switch (key) {
    case WindowStateKey::Geometry:
        return "geometry";
    case WindowStateKey::SelectedTab:
        return "selectedTab";
    case WindowStateKey::GalleryViewMode:
        return "galleryViewMode";
    case WindowStateKey::GallerySortBy:
        return "gallerySortBy";
    case WindowStateKey::LastModel:
        return "lastModel";
    case WindowStateKey::LastWidth:
        return "lastWidth";
    case WindowStateKey::LastHeight:
        return "lastHeight";
    }
    // Reached only for a value outside the enumerators; path then yields just the group and a
    // slash.
    return "";
}

QVariant WindowState::defaultValue(WindowStateKey key)
{
    switch (key) {
    case WindowStateKey::Geometry:
        return QByteArray();
    case WindowStateKey::SelectedTab:
        return 0;
    case WindowStateKey::GalleryViewMode:
        return QStringLiteral("grid");
    case WindowStateKey::GallerySortBy:
        return QStringLiteral("newest");
    case WindowStateKey::LastModel:
        return QString();
    case WindowStateKey::LastWidth:
        return 1024;
    case WindowStateKey::LastHeight:
        return 1024;
    }
    return {};
}

QString WindowState::path(WindowStateKey key) const
{
    const QString name = QLatin1String(keyName(key));
    // With the default group, SelectedTab is stored under "MainWindow/selectedTab"; with an empty
    // group it is just "selectedTab".
    return m_group.isEmpty() ? name : m_group + u'/' + name;
}

QVariant WindowState::value(WindowStateKey key) const
{
    const QVariant fallback = defaultValue(key);
    // The target type comes from the default: Geometry converts to QByteArray, SelectedTab and the
    // two sizes to int, and the other keys to QString.
    return converted(QSettings().value(path(key)), QMetaType::Type(fallback.metaType().id()), fallback);
}

void WindowState::set(WindowStateKey key, const QVariant &value) const
{
    QSettings().setValue(path(key), value);
}
