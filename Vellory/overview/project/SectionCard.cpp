/*
 * Turns a section into a CardFace, a plain value with all the texts, colors and counts, and paints
 * that value without going back to the project. cardFace gathers the value, and setFace swaps it
 * and asks for a repaint only when it differs. paintEvent stacks the art, header, title, synopsis
 * and footer downwards from the top edge. Pictures are requested while painting: loadPicture
 * starts the load, and its callback stores the result and asks for another paint.
 */
#include "overview/project/SectionCard.h"

#include "model/tree/ProjectTree.h"
#include "widgets/CapsLabel.h"
#include "widgets/Chip.h"
#include "widgets/Fonts.h"
#include "widgets/Formatting.h"
#include "widgets/Palette.h"
#include "widgets/SectionArt.h"
#include "widgets/StatusColor.h"
#include "widgets/Swatch.h"
#include "widgets/ViewModifiers.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace vellory::app {

namespace {

// paintEvent adds these bands up with the gaps between them: the header starts at 10 + 120 + 12 =
// 142. Raising one pushes down all that lies below it, while the card's height hint stays the
// same.
constexpr int padding = 10;
constexpr int artHeight = 120;
constexpr int titleHeight = 48;
constexpr int synopsisHeight = 54;
constexpr int chipBand = 22;

QColor artTint(SectionStatus status)
{
    switch (status) {
    case SectionStatus::idea:
        return Palette::orangeTint();
    case SectionStatus::draft:
        return Palette::tealTint();
    case SectionStatus::revised:
        return Palette::greenTint();
    // A final section takes the plain wash below instead of a tint.
    case SectionStatus::final:
        break;
    }
    return Palette::wash();
}

// The first entry of the story bible with the identifier, looked at where it lies.
const CodexEntry* entryWithID(const Project& project, const std::string& id)
{
    // The pointer leads into project.entries and holds only until that vector changes. An
    // identifier with no entry gives null.
    for (const auto& entry : project.entries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// Up to three names of linked entries. An identifier without an entry takes up no place: with four
// linked and the first one missing, the other three are named. If no name is found, the card tells
// its size instead.
QStringList chipsOf(const Project& project, const Section& section)
{
    QStringList names;
    for (const auto& id : section.entryIDs) {
        if (names.size() == 3)
            break;
        if (const auto* entry = entryWithID(project, id))
            names << QString::fromStdString(entry->displayName());
    }
    if (!names.isEmpty())
        return names;
    // The block count is given even at zero, the section count only when there are children, and
    // it takes in direct children alone.
    QStringList counts {countedNoun(std::int64_t(section.blocks.size()), "block")};
    if (!section.children.empty())
        counts << countedNoun(std::int64_t(section.children.size()), "section");
    return counts;
}

// The text wrapped into the box's width, at most that many lines, the last one elided when more
// is left; drawn from the box's top-left corner.
void drawWrapped(QPainter& painter, const QRectF& box, const QFont& font, const QString& text, int maxLines,
    qreal lineSpacing)
{
    QString flat = text;
    // QTextLayout does not break lines at a newline but does at a line separator. One character
    // replaces one, so positions in the text stay the same.
    flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flat, font);
    QTextOption option;
    // A word wider than the box is broken inside rather than running out of it.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const QFontMetricsF metrics(font);
    layout.beginLayout();
    // Only maxLines limits how far down the text goes; the box's height is not read, so callers
    // have to choose a box that holds that many lines.
    qreal y = box.top();
    int lines = 0;
    while (lines < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The line takes in its text only once it has a width, so its length and height may be
        // read only after this.
        line.setLineWidth(box.width());
        ++lines;
        if (lines == maxLines && line.textStart() + line.textLength() < flat.size()) {
            const QString rest = flat.mid(line.textStart()).simplified();
            painter.setFont(font);
            painter.drawText(QPointF(box.left(), y + metrics.ascent()),
                metrics.elidedText(rest, Qt::ElideRight, box.width()));
            layout.endLayout();
            return;
        }
        // Positions count from the layout's own origin, since draw adds the box's corner again.
        line.setPosition(QPointF(0, y - box.top()));
        y += line.height() + lineSpacing;
    }
    layout.endLayout();
    layout.draw(&painter, box.topLeft());
}

} // namespace

QString CardFace::accessibleName() const
{
    return kindNumber + QStringLiteral(", ") + title + QStringLiteral(", ") + status;
}

CardFace cardFace(const Project& project, const Section& section, const PictureResolver& resolvePicture)
{
    // The index is looked up and the words are counted here, for callers that have neither. A
    // section not found among its siblings is numbered 1.
    return cardFace(project, section, siblingIndex(project, section.id).value_or(0), section.wordCount(), resolvePicture);
}

// siblingIndex counts from zero, so an index of 2 shows as number 3.
CardFace cardFace(const Project& project, const Section& section, std::int64_t siblingIndex, std::int64_t words,
    const PictureResolver& resolvePicture)
{
    // Stays empty without a resolver, without a picture block, or when the resolver finds nothing;
    // the card then shows generated art.
    std::optional<std::filesystem::path> picture;
    if (resolvePicture)
        if (const auto block = firstPictureBlock(section))
            picture = resolvePicture(*block);
    QString status = QString::fromUtf8(label(section.status));
    // The first character may be written to only if there is one.
    if (!status.isEmpty())
        status[0] = status[0].toUpper();
    // Designated initialisers have to follow the order in which CardFace declares its fields. The
    // noun is singular for exactly one word, so zero reads as "words".
    return CardFace {
        .sectionID = QString::fromStdString(section.id),
        .kindNumber = QString::fromUtf8(label(section.kind)) + QLatin1Char(' ') + QString::number(siblingIndex + 1),
        .status = status,
        .swatch = statusColor(section.status),
        .tint = artTint(section.status),
        .title = QString::fromStdString(section.displayTitle()),
        .synopsis = QString::fromStdString(section.synopsis),
        .chips = chipsOf(project, section),
        .words = compactCount(words) + (words == 1 ? QStringLiteral(" word") : QStringLiteral(" words")),
        .artCount = int(section.blocks.size() + section.children.size()),
        .picture = std::move(picture),
    };
}

SectionCard::SectionCard(CardFace face, ThumbnailLoader& thumbnails, QWidget* parent)
    : QAbstractButton(parent)
    , face_(std::move(face))
    , thumbnails_(thumbnails)
{
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the card, while a click does not take the focus.
    setFocusPolicy(Qt::TabFocus);
    // Read from face_, as the parameter has been moved from by now.
    setAccessibleName(face_.accessibleName());
}

void SectionCard::setFace(CardFace face)
{
    // An equal face costs no repaint. A changed picture is not loaded here: the next paint sees
    // that it differs from requested_.
    if (face == face_)
        return;
    face_ = std::move(face);
    setAccessibleName(face_.accessibleName());
    update();
}

QSize SectionCard::sizeHint() const { return {260, height}; }

void SectionCard::loadPicture()
{
    // Noted before the load starts, so later paints do not ask again. This holds after a failure
    // too: the same path is not tried twice in a row.
    requested_ = face_.picture;
    ticket_.reset();
    // Both are cleared so that a picture set later starts from the plain fill. When one picture
    // replaces another they are kept, and the old thumbnail shows until the new one arrives.
    if (!requested_) {
        thumbnail_ = {};
        failed_ = false;
        return;
    }
    // A cached thumbnail arrives before load returns; the repaint it asks for is then harmless.
    ticket_ = thumbnails_.load(*requested_, [this](const QPixmap& thumbnail) {
        ticket_.reset();
        thumbnail_ = thumbnail;
        // A null pixmap means that the load failed, which drawPicture answers with generated art.
        failed_ = thumbnail.isNull();
        update();
    });
}

// The thumbnail scaled to fill the area and cropped to it; the generated art after a failure; a
// plain fill while the first load runs.
void SectionCard::drawPicture(QPainter& painter, const QRectF& area)
{
    if (!thumbnail_.isNull()) {
        // A square thumbnail in an area of 240 by 120 grows to 240 by 240 and, once centred,
        // reaches 60 beyond the top and the bottom. The clip set in paintEvent cuts that off.
        const QSizeF size = QSizeF(thumbnail_.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(target, thumbnail_, QRectF(thumbnail_.rect()));
    } else if (failed_) {
        SectionArt::draw(painter, area, face_.sectionID, face_.artCount, face_.tint);
    } else {
        painter.fillRect(area, Palette::wash());
    }
}

void SectionCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawCard(painter, rect(), Palette::panel(), 12);
    if (hasFocus())
        drawInsideBorder(painter, rect(), 12, Palette::ink(), 2);

    const qreal width = this->width() - 2 * padding;
    qreal y = padding;
    {
        const QRectF art(padding, y, width, artHeight);
        QPainterPath clip;
        clip.addRoundedRect(art, 8, 8);
        painter.save();
        // Rounds the art's corners and crops the picture; the restore below lifts the clip before
        // any text is drawn.
        painter.setClipPath(clip);
        // Done while painting, so a card that has not been painted yet has requested nothing. It
        // comes before the drawing, so a cached thumbnail already shows in this pass.
        if (face_.picture != requested_)
            loadPicture();
        if (face_.picture)
            drawPicture(painter, art);
        else
            SectionArt::draw(painter, art, face_.sectionID, face_.artCount, face_.tint);
        painter.restore();
        y += artHeight + 12;
    }

    QFont caps = CapsLabel::fontOf(10);
    caps.setCapitalization(QFont::AllUppercase);
    const QFontMetricsF capsMetrics(caps);
    const qreal headerHeight = capsMetrics.height();
    painter.setFont(caps);
    painter.setPen(Palette::muted());
    painter.drawText(QPointF(padding, y + capsMetrics.ascent()), face_.kindNumber);
    // Measured in capitals, as the font draws it, so that the text ends at the content's right
    // edge. On a card 260 wide a status 40 wide starts at 210, and its swatch at 210 - 6 - 8 =
    // 196.
    const qreal statusWidth = capsMetrics.horizontalAdvance(face_.status.toUpper());
    const qreal statusLeft = padding + width - statusWidth;
    painter.drawText(QPointF(statusLeft, y + capsMetrics.ascent()), face_.status);
    // On whole pixels, as the header's and the sidebar's are.
    Swatch::draw(painter,
        QRectF(std::floor(statusLeft - 6 - 8), std::floor(y + (headerHeight - 8) / 2), 8, 8), face_.swatch);
    y += headerHeight + 6;

    QFont titleFont = sansFont(18, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.36);
    painter.setPen(Palette::ink());
    drawWrapped(painter, QRectF(padding, y, width, titleHeight), titleFont, face_.title, 2, 0);
    // Advances by the whole band even under a short title, so the synopsis and the footer sit at
    // the same height on every card.
    y += titleHeight + 4;

    const bool noSynopsis = face_.synopsis.isEmpty();
    painter.setPen(Palette::muted());
    drawWrapped(painter, QRectF(padding, y, width, synopsisHeight), sansFont(12),
        noSynopsis ? QStringLiteral("No synopsis yet.") : face_.synopsis, 3, 2);
    y += synopsisHeight + 10;

    // The footer: the words at full size on the trailing edge, the chips in what is left, cut to
    // one band.
    const QFont mono = monoFont(11);
    const QFontMetricsF monoMetrics(mono);
    const qreal wordsWidth = monoMetrics.horizontalAdvance(face_.words);
    // The words and the chips both hang from this line.
    const qreal bottom = y + chipBand;
    painter.setFont(mono);
    painter.setPen(Palette::muted());
    painter.drawText(QPointF(padding + width - wordsWidth, bottom - monoMetrics.descent() - 3), face_.words);

    const QFont chipFont = sansFont(11, QFont::Medium);
    const QFontMetricsF chipMetrics(chipFont);
    const qreal chipHeight = chipMetrics.height() + 6;
    // Leaves a gap of 8 before the words: with 240 of content and words 60 wide, the band is 172
    // wide and ends at 182.
    const QRectF band(padding, y, width - wordsWidth - 8, chipBand);
    painter.save();
    painter.setClipRect(band);
    painter.setFont(chipFont);
    qreal x = band.left();
    for (const auto& chip : face_.chips) {
        // The text is centred, so the 18 makes 9 on each side.
        const qreal chipWidth = chipMetrics.horizontalAdvance(chip) + 18;
        // The first chip is drawn whatever its width and cut by the clip. In a band from 10 to
        // 182, chips of 80 and 70 end at 90 and 164; a third of 40 would reach 208, so the row
        // stops there.
        if (x > band.left() && x + chipWidth > band.right())
            break; // wraps below the band: clipped away
        const QRectF capsule(x, bottom - chipHeight, chipWidth, chipHeight);
        drawChip(painter, capsule, false);
        painter.setPen(Palette::ink());
        painter.drawText(capsule, Qt::AlignCenter, chip);
        x += chipWidth + 4;
    }
    painter.restore();
}

} // namespace vellory::app
