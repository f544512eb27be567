#pragma once

#include "settings/ChatProviderFields.h"
#include "settings/MCPStatusModel.h"
#include "settings/SettingsChoices.h"
#include "settings/SystemInfoModel.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class BackendViewModel;
class LLMProviderSettings;
class QNetworkAccessManager;
class ToastManager;

// The settings screen's state: the values read once when it is created (preferences) or when it
// first appears (keys, from the keyring), edited in memory and written back only by Apply or
// Save, and the one status line every action writes.
class SettingsViewModel : public QObject {
    Q_OBJECT
public:
    struct Timings {
        std::chrono::milliseconds probeLimit{ 5000 };
        std::chrono::milliseconds systemInfoInterval = SystemInfoModel::defaultInterval;
        std::chrono::milliseconds copiedDuration = MCPStatusModel::defaultCopiedDuration;
    };

    struct StatusLine {
        QString text;
        bool failure = false;
    };

    // An API key field: what the keyring holds until the user types over it.
    struct KeyField {
        QString value;
        bool loading = false;
        bool edited = false;
    };

    SettingsViewModel(BackendViewModel &backend, LLMProviderSettings &keys, ToastManager &toasts,
        QNetworkAccessManager &network, Timings timings, QObject *parent = nullptr);

    BackendViewModel &backend() const { return m_backend; }
    SystemInfoModel &system() { return m_system; }
    MCPStatusModel &mcp() { return m_mcp; }

    // The screen appeared for the first time: read the keys and learn what the backend runs on.
    // Returns at once; nothing waits on the keyring or the backend.
    void activate();
    bool isActive() const { return m_active; }

    // Image generation.
    QString imageBackend() const { return m_imageBackend; }
    void setImageBackend(const QString &identifier);
    QString remoteServerURL() const { return m_remoteServerURL; }
    void setRemoteServerURL(const QString &url) { m_remoteServerURL = url; }
    QList<ImageBackendChoice> imageBackendChoices() const { return offeredImageBackends(m_platform); }
    QCoro::Task<> applyImageBackend();

    // Chat LLM.
    const ChatProviderFields &chatProvider() const { return m_chat; }
    ChatProviderFields &editChatProvider() { return m_chat; }
    void setLLMProvider(const QString &identifier);
    QList<ChatProviderChoice> chatProviderChoices() const { return offeredChatProviders(m_platform); }
    QCoro::Task<> applyLLMSettings();

    // API keys.
    const KeyField &openrouterKey() const { return m_openrouterKey; }
    const KeyField &bflKey() const { return m_bflKey; }
    void editOpenRouterKey(const QString &value);
    void editBFLKey(const QString &value);
    QCoro::Task<> saveOpenRouterKey();
    QCoro::Task<> saveBFLKey();

    const std::optional<StatusLine> &statusMessage() const { return m_statusMessage; }

signals:
    void imageBackendChanged();
    void llmProviderChanged();
    void choicesChanged();
    void keysChanged();
    void statusMessageChanged();

private:
    QCoro::Task<> loadKey(QString account);
    QCoro::Task<> saveKey(QString account);
    KeyField &keyField(const QString &account);
    void setStatus(const QString &text, bool failure);
    void learnPlatform();

    BackendViewModel &m_backend;
    LLMProviderSettings &m_keys;
    ToastManager &m_toasts;
    QNetworkAccessManager &m_network;
    Timings m_timings;
    SystemInfoModel m_system;
    MCPStatusModel m_mcp;
    bool m_active = false;

    ChatProviderFields m_chat;
    KeyField m_openrouterKey;
    KeyField m_bflKey;
    QString m_imageBackend;
    QString m_remoteServerURL;
    std::optional<StatusLine> m_statusMessage;
    BackendPlatform m_platform;
};
