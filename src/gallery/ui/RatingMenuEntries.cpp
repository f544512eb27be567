/*
 * Appends five rating actions, one to five stars, to a menu; each names itself from the pattern
 * and passes its star count to the callback when triggered.
 */
#include "gallery/ui/RatingMenuEntries.h"

#include <QMenu>

void addRatingEntries(QMenu *menu, const QString &objectNamePattern, const std::function<void(int)> &chosen)
{
    menu->setToolTipsVisible(true);
    for (int stars = 1; stars <= 5; ++stars) {
        QAction *entry = menu->addAction(QString(stars, QChar(0x2605)));
        entry->setObjectName(objectNamePattern.arg(stars));
        // Spoken and shown as a number rather than as a row of symbols.
        const QString words = stars == 1 ? QStringLiteral("1 star") : QStringLiteral("%1 stars").arg(stars);
        entry->setToolTip(words);
        entry->setStatusTip(words);
        // The lambda copies the callback and the count; using the menu as the connection's context
        // ends the connection when the menu is destroyed.
        QObject::connect(entry, &QAction::triggered, menu, [chosen, stars] { chosen(stars); });
    }
}
