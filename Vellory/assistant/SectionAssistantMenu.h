#pragma once

#include "model/records/Section.h"
#include "platform/Subscription.h"
#include "widgets/CoalescedCall.h"

#include <QMessageBox>
#include <QPointer>
#include <QToolButton>

#include <cstdint>
#include <optional>
#include <string>

class QMenu;

namespace vellory {
class AssistantService;
}

namespace vellory::app {

class AppModel;

// "ASSISTANT" at the end of a section header's controls: the assistant's whole-section actions,
// priced by the section's own words, and one item that draws every missing picture of the section
// after a confirmation naming the total. It is there only while the assistant is ready and has
// something to offer, and disabled while work runs on the section. It follows the assistant and
// the store by itself; the work it starts is run and reported by the service.
class SectionAssistantMenu : public QToolButton {
    Q_OBJECT

public:
    SectionAssistantMenu(AppModel& model, std::string sectionID, QWidget* parent = nullptr);

    // "Generate the Missing Picture", "Generate 3 Missing Pictures".
    static QString batchTitle(std::int64_t count);
    // The confirmation's message for that many pictures at the price per picture (none counts as 0).
    static QString batchMessage(std::int64_t count, std::optional<std::int64_t> pricePerPicture);

    // Whether the header shows it (its visibility follows once its parent is shown).
    bool isOffered() const { return offered_; }
    // The catalog offers pictures and the open project has not switched them off.
    bool offersPictures() const;
    // Rebuilds the menu's entries from the service and the section (done each time it opens).
    void fillMenu();
    // The missing-pictures confirmation while it is open.
    QMessageBox* confirmation() const { return confirmation_; }

Q_SIGNALS:
    void offeredChanged();

private:
    std::optional<Section> section() const;
    std::int64_t missingPictureCount(const Section& section) const;
    void refresh();
    void confirmPictures(std::int64_t count);

    AppModel& model_;
    AssistantService& assistant_;
    std::string sectionID_;
    QMenu* menu_;
    bool offered_ = false;
    QPointer<QMessageBox> confirmation_;
    Subscription assistantSubscription_;
    // The open project's notices, taken in once per turn of the event loop.
    CoalescedCall pendingRefresh_;
    Subscription storeSubscription_;
};

} // namespace vellory::app
