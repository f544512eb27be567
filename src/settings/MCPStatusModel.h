#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class BackendViewModel;

// Whether the backend's MCP server is installed, where, and the client configuration to copy.
class MCPStatusModel : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultCopiedDuration{ 2000 };

    explicit MCPStatusModel(BackendViewModel &backend,
        std::chrono::milliseconds copiedDuration = defaultCopiedDuration, QObject *parent = nullptr);

    // Nothing until the backend first answered.
    std::optional<bool> available() const { return m_available; }
    std::optional<QString> binaryPath() const { return m_binaryPath; }
    bool configCopied() const { return m_configCopied; }
    QString configSnippet() const;

    // Asked each time the MCP pane appears; an error reads as not installed.
    QCoro::Task<> load();
    // Puts the configuration on the clipboard; "Copied!" shows for a while. Another copy within
    // that time copies again; each copy's reset comes at its own time.
    void copyConfiguration();

signals:
    void statusChanged();
    void configCopiedChanged(bool copied);

private:
    void setConfigCopied(bool copied);

    BackendViewModel &m_backend;
    std::chrono::milliseconds m_copiedDuration;
    std::optional<bool> m_available;
    std::optional<QString> m_binaryPath;
    bool m_configCopied = false;
};
