#include "window/EditMenu.h"

#include "core/Keys.h"
#include "platform/UndoManager.h"
#include "widgets/PlainText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <optional>

namespace vellory::app {

namespace {

// Whether the widget is a text field with a step of its own to undo (or redo).
bool hasOwnStep(QObject* widget, bool undoing)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return !line->isReadOnly() && (undoing ? line->isUndoAvailable() : line->isRedoAvailable());
    QTextDocument* document = nullptr;
    bool readOnly = true;
    if (auto* text = qobject_cast<QTextEdit*>(widget)) {
        document = text->document();
        readOnly = text->isReadOnly();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        document = plain->document();
        readOnly = plain->isReadOnly();
    }
    return document && !readOnly && (undoing ? document->isUndoAvailable() : document->isRedoAvailable());
}

// What the Edit menu's text commands find in a text field.
struct FieldState {
    bool editable = false;
    bool selected = false;
};

std::optional<FieldState> stateOf(QWidget* widget)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        // A hidden entry (a token, a password) is never copied out.
        return FieldState {
            !line->isReadOnly(), line->hasSelectedText() && line->echoMode() == QLineEdit::Normal};
    }
    if (auto* text = qobject_cast<QTextEdit*>(widget))
        return FieldState {!text->isReadOnly(), text->textCursor().hasSelection()};
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return FieldState {!plain->isReadOnly(), plain->textCursor().hasSelection()};
    return std::nullopt;
}

// Whether the field would take what was copied. It reads the clipboard, which may belong to
// another program: asked only when the menu opens.
bool takesCopied(QWidget* widget)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return !line->isReadOnly() && !QGuiApplication::clipboard()->text().isEmpty();
    if (auto* text = qobject_cast<QTextEdit*>(widget))
        return text->canPaste();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return plain->canPaste();
    return false;
}

// Runs the command on the field, whichever kind of text field it is.
template<class Command> void onField(QWidget* widget, Command command)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        command(*line);
    else if (auto* text = qobject_cast<QTextEdit*>(widget))
        command(*text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        command(*plain);
}

} // namespace

EditMenu::EditMenu(QMenuBar& bar, QWidget& window, QObject* parent)
    : QObject(parent)
    , window_(window)
    , menu_(new QMenu(QStringLiteral("Edit"), &bar))
    , update_(*this, [this] { update(); })
{
    QAction* before = nullptr;
    for (auto* action : bar.actions()) {
        if (action->menu() && action->menu()->title() == QLatin1String("View"))
            before = action;
    }
    bar.insertMenu(before, menu_);
    undo_ = menu_->addAction(QStringLiteral("Undo"));
    undo_->setShortcut(keyOf(KeyCommand::undo));
    redo_ = menu_->addAction(QStringLiteral("Redo"));
    redo_->setShortcut(keyOf(KeyCommand::redo));
    connect(undo_, &QAction::triggered, this, [this] { perform(true); });
    connect(redo_, &QAction::triggered, this, [this] { perform(false); });
    menu_->addSeparator();
    const auto addTextCommand = [this](const QString& title, KeyCommand key, auto command) {
        auto* action = menu_->addAction(title);
        action->setShortcuts(keysOf(key));
        connect(action, &QAction::triggered, this, [this, command] { onField(focusedField(), command); });
        return action;
    };
    cut_ = addTextCommand(QStringLiteral("Cut"), KeyCommand::cut, [](auto& field) { field.cut(); });
    copy_ = addTextCommand(QStringLiteral("Copy"), KeyCommand::copy, [](auto& field) { field.copy(); });
    paste_ = addTextCommand(QStringLiteral("Paste"), KeyCommand::paste, [](auto& field) { field.paste(); });
    selectAll_ = addTextCommand(
        QStringLiteral("Select All"), KeyCommand::selectAll, [](auto& field) { field.selectAll(); });
    // Their keys reach the window only where no text field takes them first: they follow the
    // focus, so that they leave the keys to a view without text.
    connect(qApp, &QApplication::focusChanged, this, [this] { update_.schedule(); });
    // The menu also offers a focused text field's own steps and what was copied, so it looks again
    // when opened.
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        update();
        auto* field = focusedField();
        paste_->setEnabled(paste_->isEnabled() && takesCopied(field));
    });
    qApp->installEventFilter(this);
    update();
}

void EditMenu::setUndoManager(std::shared_ptr<UndoManager> undoManager)
{
    undoManager_ = std::move(undoManager);
    // Later, once for many notices: the manager tells while a step is being built, and the menu's
    // own changes must not run inside that.
    undoSubscription_
        = undoManager_ ? undoManager_->subscribe([this] { update_.schedule(); }) : Subscription();
    update();
}

void EditMenu::update()
{
    const bool canUndo = undoManager_ && undoManager_->canUndo();
    const bool canRedo = undoManager_ && undoManager_->canRedo();
    auto title = [](const char* verb, bool can, const std::string& name) {
        QString text = QString::fromLatin1(verb);
        if (can && !name.empty())
            text += QLatin1Char(' ') + QString::fromStdString(name);
        // An action name is the store's or a view's, but keep "&" an ampersand in any case.
        return plainMenuText(text);
    };
    undo_->setText(title("Undo", canUndo, canUndo ? undoManager_->undoActionName() : std::string()));
    redo_->setText(title("Redo", canRedo, canRedo ? undoManager_->redoActionName() : std::string()));
    auto* focused = QApplication::focusWidget();
    const bool inWindow = focused && focused->window() == &window_;
    undo_->setEnabled(canUndo || (inWindow && hasOwnStep(focused, true)));
    redo_->setEnabled(canRedo || (inWindow && hasOwnStep(focused, false)));
    const auto field = stateOf(focusedField());
    cut_->setEnabled(field && field->editable && field->selected);
    copy_->setEnabled(field && field->selected);
    paste_->setEnabled(field && field->editable);
    selectAll_->setEnabled(field.has_value());
}

QWidget* EditMenu::focusedField() const
{
    auto* focused = QApplication::focusWidget();
    return focused && focused->window() == &window_ && stateOf(focused) ? focused : nullptr;
}

void EditMenu::perform(bool undoing)
{
    auto* focused = QApplication::focusWidget();
    if (focused && focused->window() == &window_ && hasOwnStep(focused, undoing)) {
        if (auto* line = qobject_cast<QLineEdit*>(focused))
            undoing ? line->undo() : line->redo();
        else if (auto* text = qobject_cast<QTextEdit*>(focused))
            undoing ? text->undo() : text->redo();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(focused))
            undoing ? plain->undo() : plain->redo();
        return;
    }
    if (!undoManager_)
        return;
    if (undoing && undoManager_->canUndo())
        undoManager_->undo();
    else if (!undoing && undoManager_->canRedo())
        undoManager_->redo();
}

bool EditMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType()
        || static_cast<QWidget*>(watched)->window() != &window_)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto command = commandOf(*key);
    const bool undoing = command == KeyCommand::undo;
    if (!undoing && command != KeyCommand::redo)
        return false;
    // A text field claims these keys whether or not it has anything to undo; only one that has
    // keeps them, the others leave them to the window's Undo and Redo.
    return !hasOwnStep(watched, undoing);
}

} // namespace vellory::app
