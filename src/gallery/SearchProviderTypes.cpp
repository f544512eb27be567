/*
 * Builds the icon structure from images and marshals the search structures to and from D-Bus
 * arguments. registerSearchProviderTypes must run before any of them is sent.
 */
#include "gallery/SearchProviderTypes.h"

#include <QDBusMetaType>

DBusIconData DBusIconData::fromImage(const QImage &image)
{
    DBusIconData icon;
    // A null image gives zero sizes and no data.
    if (image.isNull())
        return icon;
    // RGBA8888 makes the bytes agree with the defaults of four 8-bit channels with alpha.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    icon.width = rgba.width();
    icon.height = rgba.height();
    // RGBA8888 lines need no padding, so the stride is four bytes per pixel. A 128 by 96 image
    // gives a stride of 512 and 49152 bytes of data.
    icon.rowStride = int(rgba.bytesPerLine());
    icon.data = QByteArray(reinterpret_cast<const char *>(rgba.constBits()), rgba.sizeInBytes());
    return icon;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusIconData &icon)
{
    // Fields go in the order of the (iiibiiay) signature, and operator>> must read them in the
    // same order.
    argument.beginStructure();
    argument << icon.width << icon.height << icon.rowStride << icon.hasAlpha << icon.bitsPerSample
             << icon.channels << icon.data;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusIconData &icon)
{
    argument.beginStructure();
    argument >> icon.width >> icon.height >> icon.rowStride >> icon.hasAlpha >> icon.bitsPerSample
        >> icon.channels >> icon.data;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const KRunnerMatch &match)
{
    argument.beginStructure();
    // Order of the (sssida{sv}) signature.
    argument << match.id << match.text << match.iconName << match.type << match.relevance << match.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, KRunnerMatch &match)
{
    argument.beginStructure();
    argument >> match.id >> match.text >> match.iconName >> match.type >> match.relevance >> match.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const KRunnerAction &action)
{
    argument.beginStructure();
    argument << action.id << action.text << action.iconName;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, KRunnerAction &action)
{
    argument.beginStructure();
    argument >> action.id >> action.text >> action.iconName;
    argument.endStructure();
    return argument;
}

void registerSearchProviderTypes()
{
    // The list aliases are registered too, as replies carry whole lists.
    qDBusRegisterMetaType<DBusIconData>();
    qDBusRegisterMetaType<KRunnerMatch>();
    qDBusRegisterMetaType<KRunnerMatches>();
    qDBusRegisterMetaType<KRunnerAction>();
    qDBusRegisterMetaType<KRunnerActions>();
    qDBusRegisterMetaType<ResultMetas>();
}
