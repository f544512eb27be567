/*
 * Tracks the hint's visibility with a view count and a seen flag, both kept in the shared
 * Preferences. The count is re-read from the store on each appearance, and once the hint is marked
 * seen it stays hidden.
 */
#include "shell/WorkflowHint.h"

#include "shell/Preferences.h"

WorkflowHint::WorkflowHint(QObject *parent) : QObject(parent)
{
    const Preferences &preferences = Preferences::shared();
    m_hasSeen = preferences.flag(Preference::HasSeenWorkflowHint);
    m_views = preferences.number(Preference::WorkflowHintViews);
}

void WorkflowHint::recordAppearance()
{
    Preferences &preferences = Preferences::shared();
    // Counts from the stored value rather than m_views, so appearances recorded through any
    // WorkflowHint add up; the third call, reaching 3, marks the hint seen.
    m_views = preferences.number(Preference::WorkflowHintViews) + 1;
    preferences.set(Preference::WorkflowHintViews, m_views);
    if (m_views > 2)
        markSeen();
}

void WorkflowHint::dismiss()
{
    markSeen();
}

void WorkflowHint::markSeen()
{
    // The flag is written even when already seen, but the signal fires only on the first change.
    Preferences::shared().set(Preference::HasSeenWorkflowHint, true);
    if (m_hasSeen)
        return;
    m_hasSeen = true;
    emit isVisibleChanged(false);
}
