#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class SettingsViewModel;

// The API Keys section: the OpenRouter and BFL keys, kept in the system keyring, each with Save
// and a link to where a key is made, and the settings' status line.
class APIKeysPane : public QWidget {
    Q_OBJECT
public:
    explicit APIKeysPane(SettingsViewModel &model, QWidget *parent = nullptr);

private:
    QLineEdit *addKeyBlock(QLayout *layout, const QString &label, const char *name, const QString &siteDomain,
        const QString &siteAddress);
    void updateKeys();
    void updateStatus();

    SettingsViewModel &m_model;
    QLineEdit *m_openrouter;
    QLineEdit *m_bfl;
    QWidget *m_status;
    QLabel *m_statusIcon;
    QLabel *m_statusText;
};
