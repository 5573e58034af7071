#pragma once

#include "platform/Subscription.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace vellory::app {

class AppModel;
class SettingsForm;
class Toggle;
class Updater;

// The General tab: the author's name, the editor's typeface, size and text width with a preview,
// and the software-update controls. Every control writes its preference at once and follows it
// when it is changed elsewhere (the View menu, another window).
class GeneralSettings : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* previewText
        = "The ferry left Saltmere at nine, as it had every night since Mara took the wheel.";

    GeneralSettings(AppModel& model, Updater& updater, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return name_; }
    QComboBox* fontBox() const { return font_; }
    QSlider* sizeSlider() const { return size_; }
    QLabel* sizeLabel() const { return sizeLabel_; }
    QLabel* preview() const { return preview_; }
    QComboBox* widthBox() const { return width_; }
    QPushButton* restoreButton() const { return restore_; }
    bool restoreShown() const;
    Toggle* automaticChecks() const { return automatic_; }
    QLabel* lastChecked() const { return lastChecked_; }
    QPushButton* checkNowButton() const { return checkNow_; }
    QLabel* updatesNote() const { return updatesNote_; }
    QLabel* updatesFooter() const;

private:
    void refreshEditor();
    void refreshUpdates();

    AppModel& model_;
    Updater& updater_;
    SettingsForm* form_;
    QLineEdit* name_;
    QComboBox* font_;
    QSlider* size_;
    QLabel* sizeLabel_;
    QLabel* preview_;
    QComboBox* width_;
    QPushButton* restore_;
    QWidget* restoreRow_;
    Toggle* automatic_ = nullptr;
    QLabel* lastChecked_ = nullptr;
    QPushButton* checkNow_ = nullptr;
    QLabel* updatesNote_ = nullptr;
    QWidget* updatesSection_ = nullptr;
    Subscription defaultsSubscription_;
};

} // namespace vellory::app
