#pragma once

#include "model/records/ProjectTemplate.h"

#include <QDate>
#include <QWidget>

#include <map>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vellory::app {

class AppModel;

// The sheet in which the author starts a project: its kind, title, author, language, word target
// and deadline, and the starting structure the kind offers. Made afresh for every presentation, so
// it always starts from the defaults (the stored author name, the interface's language, a deadline
// three months away). Create adds the project and opens it; Cancel changes nothing. Either closes
// the sheet by clearing AppModel.showingNewProject.
class NewProjectSheet : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 640;
    static constexpr int maximumTargetDigits = 9;

    explicit NewProjectSheet(AppModel& model, QWidget* parent = nullptr);

    const ProjectTemplate& projectTemplate() const { return template_; }
    int wordsPerPage() const { return wordsPerPage_; }
    QString language() const;

    QAbstractButton* kindButton(ProjectKind kind) const { return kindButtons_.at(kind); }
    QLineEdit* titleField() const { return title_; }
    QLineEdit* authorField() const { return author_; }
    QComboBox* languageBox() const { return language_; }
    QLineEdit* wordTargetField() const { return wordTarget_; }
    QCheckBox* deadlineBox() const { return hasDeadline_; }
    QDateEdit* deadlineField() const { return deadline_; }
    QCheckBox* structureBox() const { return includeStructure_; }
    QWidget* childrensBookForm() const { return childrensBookForm_; }
    QComboBox* pageUnitBox() const { return pageUnit_; }
    QSpinBox* pageCountField() const { return pageCount_; }
    QLabel* pageCountLabel() const { return pageCountLabel_; }
    QSpinBox* wordsPerPageField() const { return wordsPerPageField_; }
    QLabel* wordsPerPageLabel() const { return wordsPerPageLabel_; }
    QWidget* magazineForm() const { return magazineForm_; }
    QSpinBox* articleCountField() const { return articleCount_; }
    QLabel* articleCountLabel() const { return articleCountLabel_; }
    QLabel* styleGuideLabel() const { return styleGuide_; }
    QPushButton* createButton() const { return create_; }
    QPushButton* cancelButton() const { return cancel_; }

    // Digits 0-9 only (other scripts' digits too are dropped), at most nine of them.
    static QString filteredWordTarget(const QString& text);
    // Spaces and tabs at either end go; line breaks stay.
    static std::string trimmedSpacesAndTabs(const QString& text);

    void createProject();

private:
    void chooseKind(ProjectKind kind);
    void refresh();
    QWidget* makeKindList();
    QWidget* makeDetails();
    QWidget* makeFooter();

    AppModel& model_;
    ProjectTemplate template_;
    int wordsPerPage_ = 40;
    std::map<ProjectKind, QAbstractButton*> kindButtons_;
    QLineEdit* title_ = nullptr;
    QLineEdit* author_ = nullptr;
    QComboBox* language_ = nullptr;
    QLineEdit* wordTarget_ = nullptr;
    QCheckBox* hasDeadline_ = nullptr;
    QDateEdit* deadline_ = nullptr;
    QLabel* noDeadline_ = nullptr;
    QCheckBox* includeStructure_ = nullptr;
    QLabel* structureLabel_ = nullptr;
    QWidget* childrensBookForm_ = nullptr;
    QComboBox* pageUnit_ = nullptr;
    QSpinBox* pageCount_ = nullptr;
    QLabel* pageCountLabel_ = nullptr;
    QSpinBox* wordsPerPageField_ = nullptr;
    QLabel* wordsPerPageLabel_ = nullptr;
    QWidget* magazineForm_ = nullptr;
    QSpinBox* articleCount_ = nullptr;
    QLabel* articleCountLabel_ = nullptr;
    QLabel* styleGuide_ = nullptr;
    QPushButton* create_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace vellory::app
