#pragma once

#include <QListWidget>

// The list down the left of a screen with sections (Settings, Help): one row per section, each an
// icon in the text colour (the accent colour when selected) and a title, on the window colour.
class SidebarList : public QListWidget {
    Q_OBJECT
public:
    static constexpr int iconSize = 18;

    SidebarList(const QString &accessibleName, int width, QWidget *parent = nullptr);

    QListWidgetItem *addEntry(const QString &iconName, const QString &title, const QString &toolTip = {});
};
