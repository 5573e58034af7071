#pragma once

#include "model/records/Project.h"
#include "platform/Subscription.h"
#include "store/EditRequests.h"

#include <QWidget>

class QComboBox;
class QLabel;

namespace vellory::app {

class AppModel;
class BoxEditor;
class CapsLabel;
class SegmentedTabs;
class Toggle;

// The overview's card for the look of the project's pictures: the pictures switch, and while the
// book has pictures the notes on their look, the default shape and a base style from the
// assistant's catalog. The switch and the pickers are each one undo step of the store; the notes
// go through the typing path. The overview hands it the project at every change.
class ArtDirectionBox : public QWidget {
    Q_OBJECT

public:
    ArtDirectionBox(AppModel& model, const Project& project, QWidget* parent = nullptr);

    void setProject(const Project& project);

    // "This book has no pictures. …", with a word on the illustration blocks it still holds.
    static QString picturesOffText(const Project& project);

    CapsLabel* caption() const { return caption_; }
    Toggle* picturesSwitch() const { return switch_; }
    BoxEditor* notesEditor() const { return notes_; }
    SegmentedTabs* shapePicker() const { return shape_; }
    // Hidden while the catalog offers no style and none is stored.
    QComboBox* stylePicker() const { return style_; }
    QWidget* pictureControls() const { return controls_; }
    QLabel* offText() const { return offText_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showProject(const Project& project);
    void showStyles(const Project& project);
    // One field of the art direction through the store; a failure goes to the model's alert.
    void write(const ArtDirectionUpdate& update);

    AppModel& model_;
    Project project_;
    CapsLabel* caption_;
    Toggle* switch_;
    QWidget* controls_;
    BoxEditor* notes_;
    SegmentedTabs* shape_;
    QWidget* styleRow_;
    QComboBox* style_;
    QLabel* offText_;
    bool syncing_ = false;
    Subscription assistantSubscription_;
};

} // namespace vellory::app
