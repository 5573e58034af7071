#pragma once

#include "book/ExportSheetState.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QSpinBox;

namespace vellory::app {

class Toggle;

// The "Text" section of the export sheet: the presets, with a "Custom" row while the author's own
// choices match none, and the body font, heading font, size, line spacing, paragraph style and
// justification; for HTML and EPUB the page-break toggle, for EPUB a note on reading apps.
class ExportTextSection : public QWidget {
    Q_OBJECT

public:
    explicit ExportTextSection(QWidget* parent = nullptr);

    // Sets every control from the state without a signal.
    void display(const ExportSheetState& state);

    QComboBox* presetPicker() const { return preset_; }
    QComboBox* fontPicker() const { return font_; }
    QComboBox* headingPicker() const { return heading_; }
    QSpinBox* sizeStepper() const { return size_; }
    QComboBox* spacingPicker() const { return spacing_; }
    QComboBox* paragraphPicker() const { return paragraphs_; }
    Toggle* justifiedToggle() const { return justified_; }
    QLabel* readingAppsNote() const { return readingApps_; }
    QWidget* pageBreaksRow() const { return pageBreaksRow_; }
    Toggle* pageBreaksToggle() const { return pageBreaks_; }

    // The data of the "Custom" row and of "Same as text".
    static constexpr int noneData = -1;

Q_SIGNALS:
    void edited(const std::function<void(ExportSheetState&)>& edit);

private:
    void choosePreset(int index);

    QComboBox* preset_;
    QComboBox* font_;
    QComboBox* heading_;
    QSpinBox* size_;
    QComboBox* spacing_;
    QComboBox* paragraphs_;
    Toggle* justified_ = nullptr;
    QLabel* readingApps_;
    QWidget* pageBreaksRow_;
    Toggle* pageBreaks_ = nullptr;
};

} // namespace vellory::app
