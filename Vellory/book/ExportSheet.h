#pragma once

#include "book/ExportSheetState.h"
#include "model/records/Project.h"
#include "shell/sidebar/SidebarItem.h"

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace vellory::app {

class AppModel;
class ExportPageSection;
class ExportTextSection;
class Toggle;

// The export sheet's content for a project and the sidebar's selection (so that a selected section
// can be exported alone): format, scope and content, the typography of styled formats and the page
// of paged ones. It edits only its own state, made when it opens; closing it writes nothing. It
// closes by clearing AppModel.showingExport.
class ExportSheet : public QWidget {
    Q_OBJECT

public:
    ExportSheet(AppModel& model, const Project& project, std::optional<SidebarItem> selection,
        QWidget* parent = nullptr);

    const ExportSheetState& state() const { return state_; }

    QComboBox* formatPicker() const { return format_; }
    QComboBox* scopePicker() const { return scope_; }
    Toggle* titlePageToggle() const { return titlePage_; }
    Toggle* synopsesToggle() const { return synopses_; }
    Toggle* illustrationsToggle() const { return illustrations_; }
    Toggle* notesToggle() const { return notes_; }
    ExportTextSection* textSection() const { return text_; }
    ExportPageSection* pageSection() const { return page_; }
    QLabel* pendingNote() const { return pendingNote_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* exportButton() const { return export_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void edit(const std::function<void(ExportSheetState&)>& change);
    void refresh();

    AppModel& model_;
    ExportSheetState state_;
    QComboBox* format_;
    QComboBox* scope_;
    Toggle* titlePage_ = nullptr;
    Toggle* synopses_ = nullptr;
    Toggle* illustrations_ = nullptr;
    Toggle* notes_ = nullptr;
    ExportTextSection* text_;
    ExportPageSection* page_;
    QWidget* pendingRule_;
    QLabel* pendingNote_;
    QPushButton* cancel_;
    QPushButton* export_;
    // A millimetre field took the Return being handled.
    bool returnInField_ = false;
};

} // namespace vellory::app
