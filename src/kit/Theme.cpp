/*
 * Reads the named-colour catalogue from the resource JSON once, into a hash of light and dark
 * values, and answers lookups for the appearance that the application palette implies. The studio
 * colour functions and both gradients go through named(), so they follow the appearance current at
 * each call. An unreadable catalogue leaves the hash empty, and every name then reads as grey.
 */
#include "kit/Theme.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>

namespace {

struct ColourPair {
    QColor light;
    QColor dark;
};

const QHash<QString, ColourPair> &catalogue()
{
    // Function-local static: the file is parsed on first use only and is not reloaded while the
    // app runs.
    static const QHash<QString, ColourPair> colours = [] {
        QHash<QString, ColourPair> result;
        QFile file(QStringLiteral(":/theme/colors.json"));
        if (!file.open(QIODevice::ReadOnly))
            return result;
        // Malformed JSON gives an empty object here, and so an empty catalogue. Each entry should
        // be an object with "light" and "dark" strings; a missing string yields an invalid QColor.
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = root.begin(); it != root.end(); ++it) {
            const QJsonObject entry = it.value().toObject();
            result.insert(it.key(),
                { QColor::fromString(entry.value("light").toString()),
                    QColor::fromString(entry.value("dark").toString()) });
        }
        return result;
    }();
    return colours;
}

} // namespace

namespace Theme {

Appearance currentAppearance()
{
    // Without a GUI application there is no palette to ask, so light is assumed.
    if (!qGuiApp)
        return Appearance::Light;
    const QPalette palette = QGuiApplication::palette();
    // Lightness runs from 0 to 255. For example, a window colour of lightness 40 counts as dark
    // and one of 240 counts as light.
    return palette.color(QPalette::Window).lightness() < 128 ? Appearance::Dark : Appearance::Light;
}

QColor named(const QString &assetName, Appearance appearance)
{
    const auto it = catalogue().constFind(assetName);
    if (it == catalogue().constEnd())
        return QColor(Qt::gray);
    // The default appearance argument is worked out again at each call, so a theme switch takes
    // effect on the next lookup.
    return appearance == Appearance::Dark ? it->dark : it->light;
}

QColor studioPurple()
{
    return named(QStringLiteral("StudioPurple"));
}
QColor studioMagenta()
{
    return named(QStringLiteral("StudioMagenta"));
}
QColor studioGold()
{
    return named(QStringLiteral("StudioGold"));
}
QColor studioSurface()
{
    return named(QStringLiteral("StudioSurface"));
}

QColor withOpacity(QColor color, qreal opacity)
{
    // Multiplies rather than sets: a colour already at 0.5 alpha with opacity 0.06 ends at 0.03.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QLinearGradient studioHeader(const QRectF &rect, Qt::LayoutDirection direction)
{
    const bool rtl = direction == Qt::RightToLeft;
    // In right-to-left layouts the gradient runs from the right edge to the left, so purple stays
    // at the leading edge.
    QLinearGradient gradient(rtl ? rect.topRight() : rect.topLeft(), rtl ? rect.topLeft() : rect.topRight());
    gradient.setColorAt(0, withOpacity(studioPurple(), 0.06));
    gradient.setColorAt(1, withOpacity(studioMagenta(), 0.03));
    return gradient;
}

QLinearGradient studioEmpty(const QRectF &rect)
{
    // Vertical, so it needs no layout direction.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, withOpacity(studioSurface(), 0.5));
    gradient.setColorAt(1, withOpacity(studioSurface(), 0.2));
    return gradient;
}

} // namespace Theme
