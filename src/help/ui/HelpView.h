#pragma once

#include "help/HelpContent.h"

#include <QWidget>

class QListWidget;
class QScrollArea;

// The in-app manual: the topics down the left, the selected topic's page on the right. It starts
// at Getting Started each time it is made; the shortcut page shows the groups it is given.
class HelpView : public QWidget {
    Q_OBJECT
public:
    static constexpr int sidebarWidth = 200;

    explicit HelpView(
        QList<ShortcutGroup> shortcuts, HelpLinks links = HelpLinks::fromBuild(), QWidget *parent = nullptr);

    HelpTopic selectedTopic() const { return m_selectedTopic; }
    void setSelectedTopic(HelpTopic topic);
    // The page on show.
    QWidget *page() const;
    // Most of the window the sheet opens over.
    QSize sizeHint() const override;

private:
    void showTopic(HelpTopic topic);

    QList<ShortcutGroup> m_shortcuts;
    HelpLinks m_links;
    HelpTopic m_selectedTopic = HelpTopic::GettingStarted;
    QListWidget *m_topics;
    QScrollArea *m_scroll;
};
