#pragma once

#include "book/ExportSheetState.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace vellory::app {

class Toggle;

// The "Print" section of the export sheet, for a PDF: book pages, or sheets to fold and bind with
// their sheet size, binding, signatures, two-sided printing, creep, collation marks and
// instructions page, and under them the preview of the sheet plan.
class ExportPrintSection : public QWidget {
    Q_OBJECT

public:
    explicit ExportPrintSection(QWidget* parent = nullptr);

    // Sets every control and the preview from the state without a signal.
    void display(const ExportSheetState& state);

    QComboBox* printAsPicker() const { return printAs_; }
    QComboBox* sheetPicker() const { return sheet_; }
    QComboBox* bindingPicker() const { return binding_; }
    QComboBox* signaturePicker() const { return signature_; }
    QComboBox* lastSignaturePicker() const { return lastSignature_; }
    QComboBox* duplexPicker() const { return duplex_; }
    Toggle* creepToggle() const { return creep_; }
    Toggle* marksToggle() const { return marks_; }
    Toggle* instructionsToggle() const { return instructions_; }
    // The preview's lines, the summary first; hidden while there is none.
    QWidget* preview() const { return preview_; }
    QStringList previewLines() const;

Q_SIGNALS:
    void edited(const std::function<void(ExportSheetState&)>& edit);

private:
    QComboBox* picker(const QString& label, const QString& help, QWidget*& row);
    void displayPreview(const std::optional<ExportSheetState::SheetPlanText>& plan);

    QComboBox* printAs_;
    QWidget* sheetRows_; // every row from "Sheet" down
    QComboBox* sheet_;
    QComboBox* binding_;
    QWidget* signatureRow_ = nullptr;
    QComboBox* signature_;
    QWidget* lastSignatureRow_ = nullptr;
    QComboBox* lastSignature_;
    QComboBox* duplex_;
    Toggle* creep_ = nullptr;
    Toggle* marks_ = nullptr;
    Toggle* instructions_ = nullptr;
    QWidget* preview_;
    QVBoxLayout* previewLayout_;
    std::optional<ExportSheetState::SheetPlanText> shownPlan_;
};

} // namespace vellory::app
