#pragma once

#include "help/HelpContent.h"

#include <QWidget>

// A view for each kind of block on a help page.

// The title as a headline, the content in body size below it.
class HelpItemView : public QWidget {
    Q_OBJECT
public:
    HelpItemView(const HelpItem &item, QWidget *parent = nullptr);
};

// The number in a circle of the accent colour, beside the title and the content.
class HelpStepView : public QWidget {
    Q_OBJECT
public:
    static constexpr int circleSide = 28;

    HelpStepView(const HelpStep &step, QWidget *parent = nullptr);
};

// The key combination in a monospaced font on a small rounded background, then the action.
class ShortcutRowView : public QWidget {
    Q_OBJECT
public:
    ShortcutRowView(const ShortcutRow &row, QWidget *parent = nullptr);
};

QWidget *helpBlockView(const HelpBlock &block, QWidget *parent);
