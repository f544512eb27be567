#pragma once

// Fixtures shared by the Generate tests: a scripted backend (the gallery tests' one), result
// images on disk and the replies that name them.

#include "backend/JSONValue.h"
#include "gallery/GalleryTestSupport.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>

namespace GenerateTest {

using GalleryTest::ScriptedBackend;

// A PNG of this size and colour; its "parameters" text when given.
inline QString writePng(const QString &path, QSize size, QColor colour = QColor(40, 120, 200),
    const QString &parameters = QString())
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    if (!parameters.isNull())
        image.setText(QStringLiteral("parameters"), parameters);
    image.save(path, "PNG");
    return path;
}

// What "generate_image" answers for an image at this path.
inline JSONObject resultJSON(const QString &path, qint64 seed = 1)
{
    return JSONObject{ { "image_path", path }, { "prompt", "neon city" }, { "model", "procedural-painter" },
        { "width", 64 }, { "height", 64 }, { "seed", double(seed) }, { "generation_time", 0.5 },
        { "gallery_id", QStringLiteral("g%1").arg(seed) } };
}

inline JSONObject diskJSON(double freeGb, bool warning, bool critical)
{
    return JSONObject{ { "free_gb", freeGb }, { "total_gb", 500.0 }, { "warning", warning },
        { "critical", critical } };
}

inline const JSONValue *param(const JSONObject &request, const char *key)
{
    const JSONValue *params = request.find("params");
    return params && params->object() ? params->object()->find(QLatin1String(key)) : nullptr;
}

} // namespace GenerateTest
