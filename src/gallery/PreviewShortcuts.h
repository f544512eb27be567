#pragma once

#include <QKeySequence>

// The preview's own keys. The preview exists only while it is open, so the list of the app's
// shortcuts reads them here rather than from the preview's controls.
namespace PreviewShortcuts {

inline QKeySequence toggleInfo()
{
    return QKeySequence(Qt::CTRL | Qt::Key_I);
}

inline QKeySequence close()
{
    return QKeySequence(Qt::Key_Escape);
}

} // namespace PreviewShortcuts
