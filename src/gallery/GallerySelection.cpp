/*
 * Keeps the chosen ids twice, a set for membership and a list for the order chosen, and changes
 * both together so they hold the same ids; toggle and selectAll do nothing outside selection mode.
 */
#include "gallery/GallerySelection.h"

void GallerySelection::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (!active)
        clear();
    emit activeChanged(active);
}

void GallerySelection::toggle(const QString &id)
{
    if (!m_active)
        return;
    if (m_chosen.remove(id)) {
        m_ordered.removeOne(id);
    } else {
        m_chosen.insert(id);
        m_ordered.append(id);
    }
    emit selectionChanged();
}

void GallerySelection::selectAll(const QStringList &ids)
{
    if (!m_active)
        return;
    m_chosen.clear();
    m_chosen.reserve(ids.size());
    m_ordered.clear();
    m_ordered.reserve(ids.size());
    for (const QString &id : ids) {
        // A repeated id in the input is kept once, at its first position.
        if (!m_chosen.contains(id)) {
            m_chosen.insert(id);
            m_ordered.append(id);
        }
    }
    emit selectionChanged();
}

void GallerySelection::clear()
{
    // With nothing chosen no signal is sent.
    if (m_ordered.isEmpty())
        return;
    m_ordered.clear();
    m_chosen.clear();
    emit selectionChanged();
}
