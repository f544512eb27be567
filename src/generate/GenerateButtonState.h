#pragma once

#include <QString>

// The Generate button's title, spoken name, enablement and tooltip for the form and backend
// as they are.
struct GenerateButtonState {
    QString title;
    QString accessibleName;
    bool enabled = false;
    QString tooltip;

    static GenerateButtonState of(
        bool connected, bool hasPrompt, bool generating, bool batchMode, int batchCount);
};
