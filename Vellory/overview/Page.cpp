/*
 * Builds a scrolling column of facts line, title and content, and lets its owner replace the texts
 * in place. Whether a rename handler was passed decides once, at construction, which of two title
 * widgets exists; the other pointer stays null for good, and the title setter branches on that.
 * Content widgets go into an inner layout, so they stack below the title in the order they are
 * added.
 */
#include "overview/Page.h"

#include "widgets/CapsLabel.h"
#include "widgets/EditableTitle.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"

#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace vellory::app {

Page::Page(const QString& title, const QStringList& facts, Rename rename, QWidget* parent)
    : QScrollArea(parent)
    , facts_(new CapsLabel({}, 11))
    , content_(new QVBoxLayout)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Palette::setFill(*this, Palette::paper());

    auto* body = new QWidget;
    Palette::setFill(*body, Palette::paper());
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(40, 32, 40, 40);
    layout->setSpacing(0);

    Palette::setTextColor(*facts_, Palette::muted());
    facts_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(facts_);
    layout->addSpacing(8);
    // An empty std::function counts as false here. The test has to come before the handler is
    // moved into the connection.
    if (rename) {
        editableTitle_ = new EditableTitle(QStringLiteral("Untitled"), 32);
        connect(editableTitle_, &EditableTitle::committed, this,
            [rename = std::move(rename)](const QString& text) { rename(text); });
        layout->addWidget(editableTitle_);
    } else {
        titleLabel_ = plainLabel();
        QFont font = sansFont(32, QFont::DemiBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, -0.64);
        titleLabel_->setFont(font);
        titleLabel_->setWordWrap(true);
        titleLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        titleLabel_->setForegroundRole(QPalette::WindowText);
        Palette::setTextColor(*titleLabel_, Palette::ink());
        layout->addWidget(titleLabel_);
    }
    layout->addSpacing(28);
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(24);
    layout->addLayout(content_);
    // The stretch takes the spare height, so a short page stays at the top of the viewport.
    layout->addStretch(1);
    setWidget(body);

    // Both setters use the widgets built above, so they come last: with no editable title,
    // setTitle dereferences titleLabel_ without a check.
    setFacts(facts);
    setTitle(title);
}

QString Page::factsText(const QStringList& facts)
{
    // One fact comes out without a separator, and an empty list gives an empty string.
    return facts.join(QStringLiteral("  ·  "));
}

void Page::setTitle(const QString& title)
{
    if (editableTitle_) {
        editableTitle_->setText(title);
    } else if (titleLabel_->text() != title) {
        titleLabel_->setText(title);
        titleLabel_->setAccessibleName(title);
    }
}

void Page::setFacts(const QStringList& facts)
{
    const auto text = factsText(facts);
    // The comparison is with the label's accessible name, not with its shown text, so a repeat is
    // skipped only while that name equals the joined facts.
    if (facts_->accessibleName() != text)
        facts_->setCaption(text);
}

void Page::addContent(QWidget* content)
{
    content_->addWidget(content);
}

} // namespace vellory::app
