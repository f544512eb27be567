/*
 * Sets up the workflow hint row on the HintBar base: a lightbulb icon, empty starting text, an
 * accessible label for the dismiss button, and a style built on the studio surface at 0.6 opacity.
 * The constructor then fills the text label with the starting-point message and names the
 * children.
 */
#include "shell/ui/WorkflowHintBar.h"

#include "kit/TextStyles.h"
#include "kit/Theme.h"

#include <QLabel>
#include <QToolButton>

WorkflowHintBar::WorkflowHintBar(QWidget *parent)
    : HintBar(QStringLiteral("lightbulb.fill"), QString(), tr("Dismiss workflow hint"),
        { Theme::withOpacity(Theme::studioSurface(), 0.6), QMargins(12, 6, 12, 6), 8, 10 }, parent)
{
    setObjectName(QStringLiteral("workflowHint"));
    textLabel()->setObjectName(QStringLiteral("workflowHintText"));
    // Rich text is needed so the <b> tags render as bold rather than as literal text.
    textLabel()->setTextFormat(Qt::RichText);
    textLabel()->setText(tr("Start with <b>The Palettor</b> to brainstorm, <b>Generate</b> to create "
                            "images, or browse your <b>Gallery</b>"));
    textLabel()->setFont(TextStyle::font(TextStyle::Role::Subheadline, font()));
    dismissButton()->setObjectName(QStringLiteral("dismissWorkflowHint"));
}
