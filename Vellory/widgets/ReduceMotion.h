#pragma once

#include <QDBusVariant>
#include <QObject>

#include <optional>

namespace vellory::app {

// Whether the desktop asks applications to keep motion down. Qt reads no such setting, so this asks
// the desktop itself: the settings portal's "enable-animations" of org.gnome.desktop.interface, read
// at start and followed through the portal's change signal. Without a portal there is motion.
// Tests set the answer themselves.
class ReduceMotion : public QObject {
    Q_OBJECT

public:
    static ReduceMotion& instance();

    bool isOn() const { return override_.value_or(desktop_); }
    // For tests: the answer, whatever the desktop says; none gives the desktop's back.
    void setOverride(std::optional<bool> on);

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    ReduceMotion();
    void readDesktop();
    void setDesktop(bool reduce);

    bool desktop_ = false;
    std::optional<bool> override_;
};

} // namespace vellory::app
