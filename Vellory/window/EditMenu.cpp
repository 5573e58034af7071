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
#include <type_traits>
#include <utility>

namespace vellory::app {

namespace {

// Runs the command on the widget, whichever kind of text field it is: what the command gives, none
// when the widget is no text field.
template<class Command> auto onField(QObject* widget, Command command)
{
    using Result = decltype(command(std::declval<QLineEdit&>()));
    using Given = std::conditional_t<std::is_void_v<Result>, void, std::optional<Result>>;
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return Given(command(*line));
    if (auto* text = qobject_cast<QTextEdit*>(widget))
        return Given(command(*text));
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return Given(command(*plain));
    return Given();
}

template<class Field> constexpr bool isLine = std::is_same_v<std::remove_cvref_t<Field>, QLineEdit>;

// Whether the widget is a text field with a step of its own to undo (or redo).
bool hasOwnStep(QObject* widget, bool undoing)
{
    return onField(widget, [undoing](auto& field) {
        if (field.isReadOnly())
            return false;
        if constexpr (isLine<decltype(field)>)
            return undoing ? field.isUndoAvailable() : field.isRedoAvailable();
        else
            return undoing ? field.document()->isUndoAvailable() : field.document()->isRedoAvailable();
    }).value_or(false);
}

// What the Edit menu's text commands find in a text field.
struct FieldState {
    bool editable = false;
    bool selected = false;
};

std::optional<FieldState> stateOf(QWidget* widget)
{
    return onField(widget, [](auto& field) {
        if constexpr (isLine<decltype(field)>) {
            // A hidden entry (a token, a password) is never copied out.
            return FieldState {
                !field.isReadOnly(), field.hasSelectedText() && field.echoMode() == QLineEdit::Normal};
        } else {
            return FieldState {!field.isReadOnly(), field.textCursor().hasSelection()};
        }
    });
}

// Whether the field would take what was copied. It reads the clipboard, which may belong to
// another program: asked only when the menu opens.
bool takesCopied(QWidget* widget)
{
    return onField(widget, [](auto& field) {
        if constexpr (isLine<decltype(field)>)
            return !field.isReadOnly() && !QGuiApplication::clipboard()->text().isEmpty();
        else
            return field.canPaste();
    }).value_or(false);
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
    const auto field = inWindow ? stateOf(focused) : std::nullopt;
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
        onField(focused, [undoing](auto& field) { undoing ? field.undo() : field.redo(); });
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
