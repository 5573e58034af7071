/*
 * Turns the desktop's animation setting into one yes-or-no answer, negated on the way: animations
 * off means reduced motion. The constructor reads the setting once and then listens for changes.
 * Both routes unwrap the value, accept only a bool and end in setDesktop. An override hides the
 * desktop's answer without discarding it.
 */
#include "widgets/ReduceMotion.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>

namespace vellory::app {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");

// The portal wraps the value in one variant, or two on older versions of its Read method.
QVariant unwrapped(QVariant value)
{
    // Stops at the first value that is not a QDBusVariant, so a bare false comes back as it is and
    // a doubly wrapped false takes two turns.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

ReduceMotion& ReduceMotion::instance()
{
    // Created on first use and never deleted, so no destructor runs during static teardown, after
    // the application object may be gone.
    static ReduceMotion* reduceMotion = new ReduceMotion();
    return *reduceMotion;
}

ReduceMotion::ReduceMotion()
{
    readDesktop();
    // The slot is matched by its text at run time: renaming settingChanged or changing its
    // parameters still compiles, but the updates stop.
    QDBusConnection::sessionBus().connect(portalService, portalPath, settingsInterface,
        QStringLiteral("SettingChanged"), this, SLOT(settingChanged(QString, QString, QDBusVariant)));
}

void ReduceMotion::readDesktop()
{
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusInterface settings(portalService, portalPath, settingsInterface, bus);
    if (!settings.isValid())
        return;
    QDBusReply<QVariant> reply = settings.call(QStringLiteral("Read"), interfaceGroup, animationsKey);
    if (!reply.isValid())
        return;
    const auto value = unwrapped(reply.value());
    // A reply of another type leaves desktop_ as it was, which is false at start.
    if (value.typeId() == QMetaType::Bool)
        setDesktop(!value.toBool());
}

void ReduceMotion::settingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group != interfaceGroup || key != animationsKey)
        return;
    const auto animations = unwrapped(value.variant());
    if (animations.typeId() == QMetaType::Bool)
        setDesktop(!animations.toBool());
}

void ReduceMotion::setDesktop(bool reduce)
{
    // Compares the effective answer, not desktop_: under an override the new value is stored but
    // changed() stays silent.
    const bool was = isOn();
    desktop_ = reduce;
    if (isOn() != was)
        Q_EMIT changed();
}

void ReduceMotion::setOverride(std::optional<bool> on)
{
    const bool was = isOn();
    override_ = on;
    if (isOn() != was)
        Q_EMIT changed();
}

} // namespace vellory::app
