/*
 * Combines the stored ReduceMotion preference with what the desktop reports into one reduceMotion
 * value, and emits reduceMotionChanged only when that combined value flips. The constructor reads
 * the preference and re-reads it whenever the shared Preferences emits changed for that key.
 * queryDesktop checks KDE's config file at once, then asks the desktop portal over D-Bus and acts
 * when the answer arrives. Every path ends in update, which compares the result before and after.
 */
#include "shell/MotionPreference.h"

#include "shell/Preferences.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QSettings>
#include <QStandardPaths>

namespace {

// True only when kdeglobals exists and its AnimationDurationFactor parses as a number equal to
// zero; a missing file, a missing key or non-numeric text all count as animations on.
bool kdeAnimationsOff()
{
    const QString path
        = QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("kdeglobals"));
    if (path.isEmpty())
        return false;
    QSettings kde(path, QSettings::IniFormat);
    bool ok = false;
    const double factor = kde.value(QStringLiteral("KDE/AnimationDurationFactor")).toDouble(&ok);
    return ok && factor == 0.0;
}

// The portal wraps the value in one or two variants depending on its version.
QVariant unwrap(QVariant value)
{
    // Loops rather than unwrapping once, so any depth of nesting ends at the plain value.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

MotionPreference::MotionPreference(QObject *parent) : QObject(parent)
{
    m_preference = Preferences::shared().flag(Preference::ReduceMotion);
    connect(&Preferences::shared(), &Preferences::changed, this, [this](Preference changed) {
        if (changed == Preference::ReduceMotion)
            reload();
    });
}

void MotionPreference::reload()
{
    // Only the preference is refreshed; the desktop flag keeps whatever queryDesktop or
    // setDesktopAnimationsOff last set.
    update(Preferences::shared().flag(Preference::ReduceMotion), m_desktopAnimationsOff);
}

void MotionPreference::setDesktopAnimationsOff(bool off)
{
    update(m_preference, off);
}

void MotionPreference::queryDesktop()
{
    // The KDE check runs synchronously before the portal call, and both checks can only turn the
    // desktop flag on, never back off.
    if (kdeAnimationsOff())
        setDesktopAnimationsOff(true);

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("org.freedesktop.portal.Settings"),
        QStringLiteral("Read"));
    call << QStringLiteral("org.gnome.desktop.interface") << QStringLiteral("enable-animations");
    // The 2000 ms timeout bounds the wait, and parenting the watcher to this object ties its
    // lifetime to it if no answer comes.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        QDBusPendingReply<QDBusVariant> reply = *w;
        if (reply.isError())
            return;
        const QVariant value = unwrap(reply.argumentAt(0));
        // Only a boolean false turns the flag on; an error reply, a value of another type or true
        // leaves it unchanged.
        if (value.metaType() == QMetaType::fromType<bool>() && !value.toBool())
            setDesktopAnimationsOff(true);
    });
}

void MotionPreference::update(bool preference, bool desktopOff)
{
    // The old combined value is taken before either field changes, so the signal fires only on a
    // real flip, e.g. preference on while the desktop also turns off gives no signal.
    const bool before = reduceMotion();
    m_preference = preference;
    m_desktopAnimationsOff = desktopOff;
    if (reduceMotion() != before)
        emit reduceMotionChanged(reduceMotion());
}
