#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

// The API keys for cloud services, kept in the desktop's keyring (the Secret Service, or KWallet
// where that is what runs) and nowhere else: never in the preferences, never in a file of ours,
// and with QtKeychain's insecure fallback off. Every job is asynchronous; nothing here waits on
// the keyring in place.
class LLMProviderSettings : public QObject {
    Q_OBJECT
public:
    static constexpr const char *sharedService = "com.zorbel.Pictavia";
    static constexpr const char *openRouterAccount = "openrouter_api_key";
    static constexpr const char *bflAccount = "bfl_api_key";

    struct Reply {
        enum class Status {
            Done, // read, stored or deleted
            NotFound, // nothing stored under the account
            NoKeyring, // no keyring answers on this desktop: nothing was read or stored
            Refused, // the keyring is locked, or the user refused access
            Failed, // anything else the keyring reported
        };
        Status status = Status::Done;
        QString value; // the key read
        QString error; // the keyring's own description, when it failed
        bool succeeded() const { return status == Status::Done || status == Status::NotFound; }
        // What went wrong, in words for a status line: "no system keyring is available (...)".
        QString problem() const;
    };

    explicit LLMProviderSettings(QString service, QObject *parent = nullptr);
    static LLMProviderSettings &shared();
    QString service() const { return m_service; }

    // The stored key; NotFound when there is none. With a limit, a keyring that has not answered
    // in time reads as Failed (the job itself runs on and is discarded).
    QCoro::Task<Reply> getAPIKey(QString account, std::optional<std::chrono::milliseconds> limit = {});
    // Stores the key in place of the one before (the keyring replaces the item in one step, so
    // a failed save keeps the old key). An empty value deletes the key.
    QCoro::Task<Reply> setAPIKey(QString account, QString value);
    QCoro::Task<Reply> deleteAPIKey(QString account);

    // The stored keys under the names the backend reads from its environment (OPENROUTER_API_KEY,
    // BFL_API_KEY); keys that are not stored, or not read within the limit, are left out.
    QCoro::Task<QMap<QString, QString>> backendEnvironment(std::chrono::milliseconds limit);
    static QString environmentVariable(const QString &account);

signals:
    // A key was stored or deleted through this store.
    void keyChanged(const QString &account);

private:
    QString m_service;
};
