#pragma once

#include <QPixmap>

// The persona's avatar (the "ArtistAvatar" asset) as a circle of the given logical size.
namespace ChatAvatar {

QPixmap pixmap(int logicalSize, qreal devicePixelRatio);

} // namespace ChatAvatar
