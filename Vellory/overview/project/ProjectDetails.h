#pragma once

#include "model/records/Project.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class QAction;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vellory::app {

class AppModel;

// The word target the author typed: its ASCII digits alone, the first nine of them, read as a
// number; nothing (no target) when no digit is left or the number is zero. "12,500" → 12500.
std::optional<std::int64_t> wordTargetFromInput(const QString& text);

// The overview's card of the project's details: author, language, kind, word target and
// deadline, one row each. Text is typed through the store's typing path; the kind and the
// deadline are one undo step each, and their failures end in the model's action error.
class ProjectDetails : public QWidget {
    Q_OBJECT

public:
    ProjectDetails(AppModel& model, const Project& project, QWidget* parent = nullptr);

    // From the store's notices: only what differs changes, so a field being typed in keeps its caret.
    void setProject(const Project& project);

    QLineEdit* authorField() const { return author_; }
    QToolButton* kindButton() const { return kind_; }
    QLineEdit* wordTargetField() const { return wordTarget_; }
    QLabel* wordsSuffix() const { return words_; }
    QPushButton* setDeadlineButton() const { return setDeadline_; }
    QDateEdit* deadlineField() const { return deadline_; }
    QPushButton* removeDeadlineButton() const { return removeDeadline_; }
    QAction* kindAction(ProjectKind kind) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void writeDeadline(std::optional<CalendarDay> day);
    void writePickedDate();

    AppModel& model_;
    std::string projectID_;
    std::optional<CalendarDay> shownDeadline_;
    QLineEdit* author_;
    QLineEdit* language_;
    QToolButton* kind_;
    QLineEdit* wordTarget_;
    QLabel* words_;
    QPushButton* setDeadline_;
    QWidget* deadlineRow_;
    QDateEdit* deadline_;
    QPushButton* removeDeadline_;
};

} // namespace vellory::app
