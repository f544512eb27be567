#pragma once

#include "settings/SettingsViewModel.h"

#include <QWidget>

class BackendViewModel;
class LLMProviderSettings;
class QListWidget;
class QNetworkAccessManager;
class QStackedWidget;
class ToastManager;
class UpdateChecker;

// The Settings tab: a sidebar of six sections and the selected section's panes in a scrolling
// area. The state is read when the screen is created; the keys when it first appears.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    enum class Section { Generation, LLM, APIKeys, MCP, Updates, System };
    static constexpr int sectionCount = 6;
    static constexpr int sidebarWidth = 180;

    SettingsView(BackendViewModel &backend, UpdateChecker &checker, LLMProviderSettings &keys,
        ToastManager &toasts, QNetworkAccessManager &network, SettingsViewModel::Timings timings = {},
        QWidget *parent = nullptr);

    SettingsViewModel &model() { return m_model; }
    UpdateChecker &updateChecker() const { return m_checker; }
    Section selectedSection() const;
    void setSelectedSection(Section section);
    QWidget *pane(Section section) const;

    static QString title(Section section);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *page(QWidget *pane);

    SettingsViewModel m_model;
    UpdateChecker &m_checker;
    QListWidget *m_sidebar;
    QStackedWidget *m_pages;
    QList<QWidget *> m_panes;
};
