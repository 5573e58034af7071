/*
 * Shows a command wrapped at its argument boundaries and undoes the wrapping on copy. command_
 * keeps the text as it was given; a new command or a resize goes through breakLines, which splits
 * it afresh and hands the broken text to the label. The copies made here by key, mouse selection
 * and context menu all pass through copyable.
 */
#include "widgets/CommandText.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>

namespace vellory::app {

CommandText::CommandText(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // Only an argument wider than the whole line is wrapped inside.
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void CommandText::setCommand(const QString& command)
{
    command_ = command;
    setAccessibleName(command);
    breakLines();
}

// Splits at spaces outside quotes. quote holds the open quote character and is null outside
// quotes; only the same character closes it, so an apostrophe within double quotes is ordinary
// text. Runs of spaces give no empty arguments, and a quote left open runs to the end.
QStringList CommandText::arguments(const QString& command)
{
    QStringList arguments;
    QString argument;
    QChar quote;
    for (const QChar c : command) {
        if (quote.isNull() && c == u' ') {
            if (!argument.isEmpty())
                arguments << argument;
            argument.clear();
            continue;
        }
        if (quote.isNull() && (c == u'"' || c == u'\''))
            quote = c;
        else if (c == quote)
            quote = QChar();
        argument += c;
    }
    if (!argument.isEmpty())
        arguments << argument;
    return arguments;
}

// Fills each line with as many arguments as fit. If every character is 10 wide and the width is
// 60, "ab cd efg" becomes "ab cd" (50) and "efg", since all three would take 90.
QString CommandText::brokenAt(const QString& command, const QFontMetricsF& metrics, qreal width)
{
    if (width <= 0)
        return command;
    QString shown;
    QString line;
    for (const auto& argument : arguments(command)) {
        const QString longer = line.isEmpty() ? argument : line + u' ' + argument;
        // An empty line takes its argument whatever the width, so no blank line is put out.
        if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
            line = longer;
            continue;
        }
        shown += line + u'\n';
        line = argument;
    }
    return shown + line;
}

QString CommandText::copyable(const QString& shown)
{
    QString text = shown;
    // The command holds no line breaks of its own: every one shown is a space.
    for (const QChar separator :
        {QChar(u'\n'), QChar(QChar::ParagraphSeparator), QChar(QChar::LineSeparator)})
        text.replace(separator, u' ');
    return text;
}

void CommandText::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    breakLines();
}

void CommandText::breakLines()
{
    // QLabel's margin is not part of contentsRect, so it comes off on both sides.
    const QString shown = brokenAt(command_, QFontMetricsF(font()), contentsRect().width() - 2 * margin());
    // Setting the text drops the selection, so a resize that moves no break leaves the label
    // alone.
    if (shown != text())
        setText(shown);
}

void CommandText::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy) && hasSelectedText()) {
        QApplication::clipboard()->setText(copyable(selectedText()));
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void CommandText::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // What the selection offers a middle click to paste.
    auto* clipboard = QApplication::clipboard();
    if (clipboard->supportsSelection() && hasSelectedText())
        clipboard->setText(copyable(selectedText()), QClipboard::Selection);
}

void CommandText::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    auto* copy = menu.addAction(QStringLiteral("Copy"), this,
        [this] { QApplication::clipboard()->setText(copyable(selectedText())); });
    copy->setEnabled(hasSelectedText());
    menu.addAction(
        QStringLiteral("Select All"), this, [this] { setSelection(0, static_cast<int>(text().size())); });
    menu.exec(event->globalPos());
}

} // namespace vellory::app
