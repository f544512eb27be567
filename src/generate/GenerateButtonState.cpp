/*
 * Derives the Generate button's labels, enablement and tooltip from the form and backend state.
 */
#include "generate/GenerateButtonState.h"

GenerateButtonState GenerateButtonState::of(
    bool connected, bool hasPrompt, bool generating, bool batchMode, int batchCount)
{
    GenerateButtonState state;
    state.title
        = batchMode ? QStringLiteral("Generate %1 Images").arg(batchCount) : QStringLiteral("Generate Image");
    state.accessibleName
        = batchMode ? QStringLiteral("Generate %1 images").arg(batchCount) : QStringLiteral("Generate image");
    // Generating does not disable the button; it only changes the tooltip, which is chosen by the
    // first unmet condition, so a disconnected backend wins over an empty prompt.
    state.enabled = connected && hasPrompt;
    if (!connected)
        state.tooltip = QStringLiteral("Backend not connected — check Settings");
    else if (!hasPrompt)
        state.tooltip = QStringLiteral("Enter a prompt to generate an image");
    else if (generating)
        state.tooltip = QStringLiteral("Generation in progress...");
    else
        state.tooltip = QStringLiteral("Generate image from your prompt (Ctrl+Return)");
    return state;
}
