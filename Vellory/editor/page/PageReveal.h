#pragma once

#include "platform/tasks/MainQueue.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <string>

class QPainter;
class QVariantAnimation;

namespace vellory::app {

class BlockColumn;
class BlockEditorController;
class SectionPage;

// The application model's requests to reveal a block, carried out on a section's page when the
// block is one of the section's own: edit mode at once, then after the delay the row scrolled to
// the middle of the view (animated unless the desktop asks for less motion) and flashed for a
// moment. A request for a block elsewhere stays for its own page.
class PageReveal : public QObject {
    Q_OBJECT

public:
    // A reveal on opening waits for the page to settle; a revealed row flashes this long.
    static constexpr MainQueue::Clock::duration delayOnShow = std::chrono::milliseconds(150);
    static constexpr MainQueue::Clock::duration flashDuration = std::chrono::milliseconds(1200);
    static constexpr int scrollMilliseconds = 250;

    PageReveal(SectionPage& page, const BlockColumn& column);
    ~PageReveal() override;

    void reveal(MainQueue::Clock::duration delay);
    // A reveal waiting for its delay does not come.
    void cancel() { revealTask_.cancel(); }
    bool isScrolling() const;
    // The author's own scrolling, or reading, wins over a reveal's.
    void stopScrolling();
    // The flash behind the revealed row, under the rows.
    void paintFlash(QPainter& painter) const;

private:
    void finish(const std::string& blockID);
    void animateScrollTo(std::int64_t scrollY, const std::string& blockID);

    SectionPage& page_;
    const BlockColumn& column_;
    BlockEditorController& controller_;
    DelayedTask revealTask_;
    DelayedTask flashTask_;
    QVariantAnimation* scrollAnimation_;
};

} // namespace vellory::app
