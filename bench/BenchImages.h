#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStringList>
#include <QtConcurrent>

#include <numeric>

// `count` distinct 1024 x 1024 JPEG files in the folder ("image0.jpg"...), each a gradient of its
// own with its number drawn on it, written on every core: pictures for the benchmarks to decode.
inline QStringList writeBenchImages(const QString &folder, int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths.append(QDir(folder).filePath(QStringLiteral("image%1.jpg").arg(i)));
    QList<int> numbers(count);
    std::iota(numbers.begin(), numbers.end(), 0);
    QtConcurrent::blockingMap(numbers, [&paths](int i) {
        QImage image(1024, 1024, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 1024, 1024);
        gradient.setColorAt(0, QColor::fromHsv(i * 3 % 360, 200, 230));
        gradient.setColorAt(1, QColor::fromHsv(i * 7 % 360, 200, 60));
        painter.fillRect(image.rect(), gradient);
        painter.drawText(QRect(0, 0, 1024, 1024), Qt::AlignCenter, QString::number(i));
        painter.end();
        image.save(paths[i], "JPEG", 90);
    });
    return paths;
}
