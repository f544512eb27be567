#pragma once

#include <QImage>
#include <QString>

#include <QCoro/QCoroTask>

class ImageCache;

// The whole image of a file, decoded on the cache's worker threads (at once when cached); a
// null image when the file cannot be read.
QCoro::Task<QImage> loadThroughCache(ImageCache &cache, QString path);
