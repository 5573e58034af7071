#include "overview/TypedText.h"

#include "shell/widgets/GrowingTextEdit.h"
#include "shell/widgets/WindowUndoKeys.h"
#include "store/LibraryStore.h"

#include <QLineEdit>

#include <memory>

namespace vellory::app {

namespace {

std::string Project::*member(ProjectText text)
{
    switch (text) {
    case ProjectText::title:
        return &Project::title;
    case ProjectText::author:
        return &Project::author;
    case ProjectText::language:
        return &Project::language;
    case ProjectText::synopsis:
        return &Project::synopsis;
    case ProjectText::styleGuide:
        break;
    }
    return &Project::styleGuide;
}

const char* keyOf(ProjectText text)
{
    switch (text) {
    case ProjectText::title:
        return "project-title:";
    case ProjectText::author:
        return "project-author:";
    case ProjectText::language:
        return "project-language:";
    case ProjectText::synopsis:
        return "project-synopsis:";
    case ProjectText::styleGuide:
        break;
    }
    return "project-style-guide:";
}

} // namespace

TypedField projectTextField(const std::string& projectID, ProjectText text)
{
    const auto field = member(text);
    return TypedField {
        projectID,
        keyOf(text) + projectID,
        [field](const Project& project) -> std::optional<std::string> { return project.*field; },
        [field](Project& project, const std::string& value) { project.*field = value; },
    };
}

void typeInto(GrowingTextEdit& edit, LibraryStore& store, TypedField field)
{
    QObject::connect(&edit, &GrowingTextEdit::textEdited, &edit,
        [&store, field = std::move(field)](const QString& text) { store.typing().type(field, text.toStdString()); });
    QObject::connect(&edit, &GrowingTextEdit::caretMoved, &edit, [&store] { store.typing().endBurst(); });
}

void typeInto(QLineEdit& edit, LibraryStore& store, TypedField field)
{
    keepNoOwnUndo(edit);
    // Where typing left the caret: a caret anywhere else has jumped. The line edit tells the edit
    // before the caret's move.
    auto typedCaret = std::make_shared<int>(edit.cursorPosition());
    QObject::connect(&edit, &QLineEdit::textEdited, &edit,
        [&store, &edit, typedCaret, field = std::move(field)](const QString& text) {
            *typedCaret = edit.cursorPosition();
            store.typing().type(field, text.toStdString());
        });
    QObject::connect(&edit, &QLineEdit::cursorPositionChanged, &edit, [&store, typedCaret](int, int caret) {
        if (caret != *typedCaret)
            store.typing().endBurst();
        *typedCaret = caret;
    });
    QObject::connect(&edit, &QLineEdit::editingFinished, &edit, [&store] { store.typing().endBurst(); });
}

} // namespace vellory::app
