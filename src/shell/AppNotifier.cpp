/*
 * Checks the switchTab payload before any tab is selected.
 */
#include "shell/AppNotifier.h"

#include "shell/Tabs.h"

std::optional<int> AppNotifier::tabIndexFrom(const QVariant &object)
{
    // Only integer types pass, so a string "2", a double 2.0 or a bool is refused even though each
    // converts to a number.
    switch (object.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        break;
    default:
        return std::nullopt;
    }
    const qlonglong index = object.toLongLong();
    if (index < 0 || index >= Tabs::count)
        return std::nullopt;
    return static_cast<int>(index);
}
