#pragma once

#include "help/HelpContent.h"

#include <QWidget>

// A help page: a heading row (the icon in the accent colour beside the bold title) and the
// section's blocks below it, 16 pixels apart.
class HelpSectionView : public QWidget {
    Q_OBJECT
public:
    static constexpr int padding = 24;
    static constexpr int blockSpacing = 16;
    static constexpr int shortcutRowSpacing = 6;
    static constexpr int headingIconSize = 24;

    HelpSectionView(const HelpSection &section, QWidget *parent = nullptr);
};
