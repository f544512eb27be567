#include "gallery/GallerySelection.h"

#include <algorithm>

void GallerySelection::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (!active)
        clear();
    emit activeChanged(active);
}

QStringList GallerySelection::ids() const
{
    QList<std::pair<qint64, QString>> chosen;
    chosen.reserve(m_order.size());
    for (auto it = m_order.cbegin(); it != m_order.cend(); ++it)
        chosen.append({ it.value(), it.key() });
    std::sort(chosen.begin(), chosen.end());
    QStringList ids;
    ids.reserve(chosen.size());
    for (const auto &entry : chosen)
        ids.append(entry.second);
    return ids;
}

QSet<QString> GallerySelection::idSet() const
{
    QSet<QString> ids;
    ids.reserve(m_order.size());
    for (auto it = m_order.cbegin(); it != m_order.cend(); ++it)
        ids.insert(it.key());
    return ids;
}

void GallerySelection::toggle(const QString &id)
{
    if (!m_active)
        return;
    if (!m_order.remove(id))
        m_order.insert(id, m_next++);
    emit selectionChanged();
}

void GallerySelection::selectAll(const QStringList &ids)
{
    if (!m_active)
        return;
    m_order.clear();
    m_order.reserve(ids.size());
    for (const QString &id : ids)
        m_order.insert(id, m_next++);
    emit selectionChanged();
}

void GallerySelection::clear()
{
    if (m_order.isEmpty())
        return;
    m_order.clear();
    emit selectionChanged();
}
