#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

// Every user preference the application keeps, with its type and default, read and written
// through one model so that a screen that changes one is heard by the others. Stored with
// QSettings (the XDG config file ~/.config/Pictavia/Pictavia.conf).
enum class Preference {
    HasCompletedOnboarding,
    HasSeenWorkflowHint,
    WorkflowHintViews,
    HasSeenGalleryHint,
    ImageBackend,
    RemoteServerURL,
    LLMProvider,
    MLXModel,
    OpenRouterModel,
    OllamaURL,
    OllamaModel,
    UpdateLastCheck,
    UpdateSkipVersion,
    UpdateAutoCheckOnStartup,
    ReduceMotion,
};

class Preferences : public QObject {
    Q_OBJECT
public:
    struct Definition {
        const char *key;
        QMetaType::Type type;
        QVariant defaultValue; // invalid: absent until written
    };
    static const Definition &definition(Preference preference);

    explicit Preferences(QObject *parent = nullptr);
    static Preferences &shared();

    // The stored value converted to the preference's type, or its default when absent.
    QVariant value(Preference preference) const;
    bool flag(Preference preference) const { return value(preference).toBool(); }
    int number(Preference preference) const { return value(preference).toInt(); }
    QString text(Preference preference) const { return value(preference).toString(); }
    bool contains(Preference preference) const;

    void set(Preference preference, const QVariant &value);
    // Back to the default: the key is removed from the store.
    void reset(Preference preference);

signals:
    void changed(Preference preference);
};

// State saved per window and restored with it, not a preference: a group of its own.
enum class WindowStateKey {
    Geometry,
    SelectedTab,
    GalleryViewMode,
    GallerySortBy,
    LastModel,
    LastWidth,
    LastHeight
};

class WindowState {
public:
    static constexpr const char *mainWindowGroup = "MainWindow";

    // An empty group keeps the keys at the top level (tests and tools).
    explicit WindowState(QString group = QString::fromLatin1(mainWindowGroup)) : m_group(std::move(group)) { }

    QVariant value(WindowStateKey key) const;
    void set(WindowStateKey key, const QVariant &value) const;
    QString group() const { return m_group; }

    static const char *keyName(WindowStateKey key);
    static QVariant defaultValue(WindowStateKey key);

private:
    QString path(WindowStateKey key) const;
    QString m_group;
};
