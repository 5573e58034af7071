#pragma once

#include "model/records/Section.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace vellory {
class UserDefaults;
}

namespace vellory::app {

// What a long section shows for a moment while its page is made: grey bars where the header's
// controls and the paragraphs will be, in the page's own margins, under the real title. It pulses
// gently, 0.25 s after it appears, unless the desktop asks for less motion.
class SectionSkeleton : public QWidget {
    Q_OBJECT

public:
    static constexpr int pulseDelay = 250;
    static constexpr int pulseHalf = 800;
    static constexpr qreal dimmedOpacity = 0.55;

    // None when the project or the section could not be found.
    SectionSkeleton(std::optional<Section> section, const UserDefaults& defaults, QWidget* parent = nullptr);

    // The opacity of the whole skeleton that long after it appeared.
    static qreal pulseOpacity(qint64 elapsedMilliseconds);
    qreal opacity() const { return opacity_; }
    bool isPulsing() const { return ticks_.isActive(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void startOrStop();

    QString title_;
    const UserDefaults& defaults_;
    QElapsedTimer shown_;
    QTimer ticks_;
    qreal opacity_ = 1;
};

} // namespace vellory::app
