/*
 * Turns typing into blocks instead of keeping it. Each change of text is taken out of the field at
 * once and handed on, to the controller or to the follow callback, depending on how far the
 * section's first block has come. Focus events keep the controller's idea of the focus in step
 * with the field.
 */
#include "editor/page/StartWritingField.h"

#include "core/EditorFont.h"
#include "editor/blocks/BlockEditorController.h"
#include "widgets/Palette.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QSignalBlocker>

namespace vellory::app {

StartWritingField::StartWritingField(BlockEditorController& controller, const UserDefaults& defaults,
    std::function<void(const QString&)> follow, QWidget* parent)
    : QTextEdit(parent)
    , controller_(controller)
    , follow_(std::move(follow))
{
    setObjectName(QStringLiteral("startWriting"));
    setFrameShape(QFrame::NoFrame);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setPlaceholderText(QStringLiteral("Start writing…"));
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    auto colors = palette();
    colors.setColor(QPalette::Text, Palette::ink());
    colors.setColor(QPalette::PlaceholderText, Palette::muted());
    setPalette(colors);
    applyStyle(defaults);
    // Connected last, so that nothing set up above can reach takeText.
    connect(this, &QTextEdit::textChanged, this, &StartWritingField::takeText);
}

void StartWritingField::applyStyle(const UserDefaults& defaults)
{
    setFont(editorTextFont(16, defaults));
    updateGeometry();
}

int StartWritingField::preferredHeight() const
{
    return QFontMetrics(font()).lineSpacing() + 4;
}

// The text is copied before the field is cleared, and the clearing is silent, as it would
// otherwise call this method again. Typing being held comes first, then a section without blocks,
// which starts writing; later letters go to follow_, which may be empty and must not be called
// then.
void StartWritingField::takeText()
{
    const auto text = toPlainText();
    if (text.isEmpty())
        return;
    {
        const QSignalBlocker quiet(this);
        clear();
    }
    if (controller_.holdsTypingFor({}))
        controller_.holdTyping(text);
    else if (controller_.blocks().empty())
        controller_.startWriting(text.toStdString());
    else if (follow_)
        follow_(text);
}

void StartWritingField::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    controller_.setFocus(EditorFocus::placeholder());
}

void StartWritingField::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    // Switching windows or opening a popup is no real departure: the placeholder stays the
    // controller's focus.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // Cleared only while it is still the placeholder, so a focus already given to a block is not
    // lost.
    if (controller_.focus() == EditorFocus::placeholder())
        controller_.setFocus(std::nullopt);
}

} // namespace vellory::app
