#pragma once

#include "model/records/Block.h"
#include "widgets/PillButton.h"

#include <QMessageBox>
#include <QPointer>

#include <cstdint>
#include <optional>


namespace vellory::app {

class AppModel;

// The hosted assistant's picture button under an illustration's brief: "Generate Picture · <cost>"
// for a block without a picture file, "Generate Again · <cost>" for one with a picture file. It
// is there only while the assistant is ready, offers pictures and the open project has not
// switched its pictures off; it is disabled while the assistant draws for this block and while the
// brief is blank. "Generate Again" asks "Replace this picture?" before it starts.
//
// The row hands it the block each time it changes; the page tells it when the assistant or the
// open project changed.
class GeneratePictureButton : public PillButton {
    Q_OBJECT

public:
    GeneratePictureButton(AppModel& model, QWidget* parent = nullptr);

    void setBlock(const Block& block);
    // Shows the assistant's state and the project's pictures switch as they are now.
    void refresh();
    // Whether the button is there at all (its visibility follows, once its parent is shown).
    bool isOffered() const { return offered_; }
    // The replace confirmation while it is open.
    QMessageBox* confirmation() const { return confirmation_; }

Q_SIGNALS:
    void offeredChanged();

private:
    void start();
    void confirmReplace(std::int64_t cost);

    AppModel& model_;
    Block block_;
    bool offered_ = false;
    QPointer<QMessageBox> confirmation_;
};

} // namespace vellory::app
