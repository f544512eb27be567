#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>

// Selection mode of the gallery and the ids chosen in it. Leaving the mode always empties the
// selection. Ids are handed to batch operations in the order they were chosen.
class GallerySelection : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool isActive() const { return m_active; }
    // Entering or leaving; leaving empties the selection.
    void setActive(bool active);

    bool contains(const QString &id) const { return m_chosen.contains(id); }
    qsizetype count() const { return m_ordered.size(); }
    bool isEmpty() const { return m_ordered.isEmpty(); }
    // In the order chosen.
    const QStringList &ids() const { return m_ordered; }
    const QSet<QString> &idSet() const { return m_chosen; }

    // Removes the id when chosen, adds it otherwise. Only in selection mode.
    void toggle(const QString &id);
    // Exactly these ids (all shown items). Only in selection mode.
    void selectAll(const QStringList &ids);
    void clear();

signals:
    void activeChanged(bool active);
    void selectionChanged();

private:
    bool m_active = false;
    QStringList m_ordered;
    QSet<QString> m_chosen;
};
