/*
 * Builds a clickable row out of labels: title above note on the left, charge at the top right. The
 * whole note stays in note_, and what the label shows is cut from it again at each resize, so a
 * row that grows wider gets back text it had lost. firstLines does the cutting by laying the text
 * out as it would wrap, and needs the label's font to be set first.
 */
#include "assistant/ReceiptRow.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

namespace vellory::app {

QString ReceiptRow::chargeText(const AssistantService::Receipt& receipt)
{
    // Failure is tested first, so a failed receipt reads "Failed" whatever it was charged.
    // Otherwise 5 gives "−5" and 0 gives "Free".
    if (receipt.failed)
        return QStringLiteral("Failed");
    if (receipt.charged != 0)
        return QStringLiteral("\u2212") + QString::number(receipt.charged);
    return QStringLiteral("Free");
}

// Lays out line by line and stops at the last one allowed. With a limit of 3, the first two lines
// are taken as they are, and the third is shortened only if text remains after it. A text that
// ends sooner comes back unchanged, as it does at a width of 0 or less, where nothing could be
// wrapped.
QString ReceiptRow::firstLines(const QString& text, const QFont& font, int width, int lines)
{
    if (width <= 0)
        return text;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QString shown;
    for (int count = 0; count < lines; ++count) {
        auto line = layout.createLine();
        if (!line.isValid())
            return text;
        line.setLineWidth(width);
        const auto part = text.mid(line.textStart(), line.textLength());
        if (count < lines - 1) {
            // Joined without line breaks: the label wraps the result itself at its own width.
            shown += part;
            continue;
        }
        const bool more = line.textStart() + line.textLength() < text.size();
        layout.endLayout();
        // The text ends exactly on the last allowed line, so nothing is cut and no ellipsis is
        // due.
        if (!more)
            return text;
        // The last shown line keeps room for the ellipsis.
        return shown + QFontMetrics(font).elidedText(part.trimmed() + QStringLiteral("\u2026"), Qt::ElideRight, width);
    }
    // Reached only with a limit of 0 or less, which gives an empty string; otherwise the last pass
    // of the loop returns.
    layout.endLayout();
    return shown;
}

ReceiptRow::ReceiptRow(const AssistantService::Receipt& receipt, QWidget* parent)
    : QAbstractButton(parent)
    , blockID_(receipt.blockID)
    , note_(qtText(receipt.note))
    , title_(plainLabel(qtText(receipt.title)))
    , noteLabel_(plainLabel(note_))
    , charge_(plainLabel(chargeText(receipt)))
{
    setCursor(Qt::PointingHandCursor);
    // A button holds out for its size hint; a row gives way to the panel's width.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAccessibleName(title_->text());
    title_->setFont(sansFont(12));
    title_->setWordWrap(true);
    noteLabel_->setFont(sansFont(11));
    noteLabel_->setWordWrap(true);
    noteLabel_->setVisible(!note_.isEmpty());
    Palette::setTextColor(*noteLabel_, Palette::muted());
    charge_->setFont(monoFont(11));
    // The labels cover most of the row; letting the mouse through them makes the whole row act as
    // the button.
    for (auto* label : {title_, noteLabel_, charge_})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(title_);
    text->addWidget(noteLabel_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(8);
    layout->addLayout(text, 1);
    layout->addSpacing(8);
    layout->addWidget(charge_, 0, Qt::AlignTop);
}

QString ReceiptRow::shownNote() const
{
    return noteLabel_->text();
}

void ReceiptRow::clampNote()
{
    // The note's room is the row less the charge and the 16 between them, which is the layout's
    // spacing of 8 plus the 8 added in the constructor. Change these together.
    const auto shown = firstLines(note_, noteLabel_->font(), width() - charge_->sizeHint().width() - 16, noteLineLimit);
    // A new text makes the layout start over, so an unchanged one is not set again during a
    // resize.
    if (shown != noteLabel_->text())
        noteLabel_->setText(shown);
}

void ReceiptRow::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    clampNote();
}

// QAbstractButton leaves this pure virtual, so the override has to exist though it draws nothing.
void ReceiptRow::paintEvent(QPaintEvent*)
{
    // Plain: the labels are all there is to see.
}

} // namespace vellory::app
