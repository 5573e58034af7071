/*
 * Builds one tall widget that shows the application's colours, fonts, controls, drawings and
 * symbols together. makeGallery stacks titled groups, and a helper function fills the content of
 * each; the small builders text, note and labelled make the labels and captions they share.
 * Widgets are created without a parent and pass to one when they or their layout are added, so
 * deleting the gallery deletes them.
 */
#include "core/EditorFont.h"
#include "tools/vellory-shot/ShotViews.h"
#include "widgets/CapsLabel.h"
#include "widgets/Fonts.h"
#include "widgets/LabeledBox.h"
#include "widgets/Palette.h"
#include "widgets/PillButton.h"
#include "widgets/Rule.h"
#include "widgets/SectionArt.h"
#include "widgets/SegmentedTabs.h"
#include "widgets/Swatch.h"
#include "widgets/Symbols.h"
#include "widgets/Tile.h"
#include "widgets/VRule.h"
#include "widgets/ViewModifiers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vellory::shot {

namespace {

using namespace vellory::app;

QLabel* text(const QString& content, const QFont& font, const QColor& color = Palette::ink())
{
    auto* label = new QLabel(content);
    // Without this a QLabel guesses from the content whether it is rich text, and markup in it
    // would be interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    // Only the text role is changed in a copy of the label's palette, so its other colours stay as
    // they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QLabel* note(const QString& content)
{
    return text(content, sansFont(11), Palette::muted());
}

// A heading over a row of samples.
QWidget* group(const QString& title, QLayout* content)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* caption = new CapsLabel(title, 11);
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, Palette::muted());
    caption->setPalette(palette);
    column->addWidget(caption);
    column->addLayout(content);
    return box;
}

QWidget* labelled(QWidget* sample, const QString& name)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Aligned left, the sample keeps its own size; without an alignment it could be stretched to
    // the width of a longer caption.
    column->addWidget(sample, 0, Qt::AlignLeft);
    column->addWidget(note(name), 0, Qt::AlignLeft);
    return box;
}

QLayout* paletteRow()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    for (const auto& color : Palette::adaptiveColors()) {
        // Both appearances are resolved by name here, so the swatches do not depend on the one the
        // application runs in.
        auto* pair = new QWidget;
        auto* swatches = new QHBoxLayout(pair);
        swatches->setContentsMargins(0, 0, 0, 0);
        swatches->setSpacing(2);
        swatches->addWidget(new Swatch(color.resolve(Appearance::light), 28));
        swatches->addWidget(new Swatch(color.resolve(Appearance::dark), 28));
        row->addWidget(labelled(pair, QString::fromLatin1(color.name)));
    }
    // These have a single value for both appearances, and fromRgb ignores an alpha in it, so the
    // swatches are opaque.
    for (const auto& color : Palette::fixedColors())
        row->addWidget(labelled(new Swatch(QColor::fromRgb(color.rgb), 28), QString::fromLatin1(color.name)));
    row->addStretch(1);
    return row;
}

QLayout* facesRow()
{
    const QString line = QStringLiteral("The ferry left Saltmere at nine 0123456789");
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(4);
    const std::pair<QString, QFont> faces[] = {
        {QStringLiteral("Geist Regular"), sansFont(15)},
        {QStringLiteral("Geist Medium"), sansFont(15, QFont::Medium)},
        {QStringLiteral("Geist SemiBold"), sansFont(15, QFont::DemiBold)},
        {QStringLiteral("Geist Bold"), sansFont(15, QFont::Bold)},
        {QStringLiteral("Geist Mono Regular"), monoFont(14)},
        {QStringLiteral("Geist Mono Medium"), monoFont(14, QFont::Medium)},
        {QStringLiteral("Geist Mono SemiBold"), monoFont(14, QFont::DemiBold)},
        {displayName(EditorFont::newYork), screenFont(EditorFont::newYork, 17)},
        {displayName(EditorFont::sanFrancisco), screenFont(EditorFont::sanFrancisco, 17)},
        {displayName(EditorFont::mono), screenFont(EditorFont::mono, 16)},
    };
    int index = 0;
    for (const auto& [name, font] : faces) {
        // Two blocks of five faces, each with a caption column and a sample column: index 7 goes
        // to row 2 with its caption in column 2 and its sample in column 3. An eleventh face would
        // get row 0, column 2 and land on the sixth, so more faces need a different split.
        const int column = index < 5 ? 0 : 2;
        const int row = index % 5;
        grid->addWidget(note(name), row, column);
        grid->addWidget(text(line, font), row, column + 1);
        ++index;
    }
    return grid;
}

QLayout* controlsRow()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // Together the buttons cover both values of the flag, with and without a symbol, and the
    // disabled state.
    row->addWidget(new PillButton(QStringLiteral("Accept"), true, QStringLiteral("checkmark")));
    row->addWidget(new PillButton(QStringLiteral("Reject"), false, QStringLiteral("xmark")));
    row->addWidget(new PillButton(QStringLiteral("Picture"), false, QStringLiteral("plus")));
    row->addWidget(new PillButton(QStringLiteral("Retry"), false));
    auto* disabled = new PillButton(QStringLiteral("Disabled"), true);
    disabled->setEnabled(false);
    row->addWidget(disabled);
    row->addSpacing(12);
    row->addWidget(new CapsLabel(QStringLiteral("Caps label 11"), 11));
    row->addWidget(new CapsLabel(QStringLiteral("Caps label 9"), 9));
    row->addSpacing(12);
    auto* rules = new QWidget;
    // Fixed, as the two rules need room to run along: the VRule gets the 40 pixels of height, and
    // the other one the width that is left of the 120.
    rules->setFixedSize(120, 40);
    auto* rulesLayout = new QHBoxLayout(rules);
    rulesLayout->setContentsMargins(0, 0, 0, 0);
    // In a column of its own, with equal stretches above and below, the Rule sits at half height
    // instead of at the top.
    auto* horizontal = new QVBoxLayout;
    horizontal->addStretch(1);
    horizontal->addWidget(new Rule);
    horizontal->addStretch(1);
    rulesLayout->addLayout(horizontal, 1);
    rulesLayout->addWidget(new VRule);
    row->addWidget(labelled(rules, QStringLiteral("Rule, VRule")));
    row->addStretch(1);
    return row;
}

// A card, and the same card as a targeted drop.
class CardSample : public QWidget {
public:
    explicit CardSample(bool targeted)
        : targeted_(targeted)
    {
        setFixedSize(150, 64);
    }

protected:
    // The highlight is painted after the card, with the same rectangle and radius, so it lies on
    // top of it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        drawCard(painter, rect(), Palette::paper(), 12);
        if (targeted_)
            drawDropHighlight(painter, rect(), 12);
    }

private:
    bool targeted_;
};

QLayout* boxesRow()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    auto* synopsis
        = text(QStringLiteral("Mara takes the final ferry of the season\nand finds one passenger too many."),
            sansFont(13));
    auto* box = new LabeledBox(QStringLiteral("Synopsis"), Palette::panel(), synopsis);
    box->setFixedSize(300, 110);
    // Top alignment keeps samples of different heights on one upper edge; by default the row would
    // centre them.
    row->addWidget(box, 0, Qt::AlignTop);

    auto* tabs = new QWidget;
    auto* tabsColumn = new QVBoxLayout(tabs);
    tabsColumn->setContentsMargins(0, 0, 0, 0);
    tabsColumn->setSpacing(8);
    auto* stretched = new SegmentedTabs(
        {QStringLiteral("Review"), QStringLiteral("Activity"), QStringLiteral("Assistant")}, true);
    stretched->setFixedWidth(280);
    auto* natural = new SegmentedTabs({QStringLiteral("Edit"), QStringLiteral("Read")}, false);
    natural->setSelection(1);
    tabsColumn->addWidget(labelled(stretched, QStringLiteral("stretch")));
    tabsColumn->addWidget(labelled(natural, QStringLiteral("natural widths")));
    row->addWidget(tabs, 0, Qt::AlignTop);

    // The values get longer while the tiles get narrower, from 112 to 80 to 64 pixels, so the
    // units "shrunk" and "elided" name what a tile does when its value is too wide.
    const std::tuple<QString, QString, QColor, int> tiles[] = {
        {QStringLiteral("12,480"), QStringLiteral("words"), Palette::panel(), 112},
        {QStringLiteral("1,234,567"), QStringLiteral("shrunk"), Palette::tealTint(), 80},
        {QStringLiteral("123,456,789,012"), QStringLiteral("elided"), Palette::yellowTint(), 64},
    };
    for (const auto& [value, unit, fill, width] : tiles) {
        auto* tile = new Tile(value, unit, fill, Palette::ink(), 22);
        tile->setFixedSize(width, 64);
        row->addWidget(labelled(tile, unit), 0, Qt::AlignTop);
    }
    row->addWidget(labelled(new CardSample(false), QStringLiteral("card")), 0, Qt::AlignTop);
    row->addWidget(labelled(new CardSample(true), QStringLiteral("drop highlight")), 0, Qt::AlignTop);
    row->addStretch(1);
    return row;
}

// A seed whose hash gives the style, so each style shows whatever the hash function's spread.
QString seedFor(SectionArt::Style style)
{
    // Tries Chapter 1, Chapter 2 and so on and returns the first that fits. There is no upper
    // limit, so the style must be one that some seed can give.
    for (int n = 1;; ++n) {
        auto seed = QStringLiteral("Chapter %1").arg(n);
        if (SectionArt::style(seed) == style)
            return seed;
    }
}

QLayout* artRow()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    const std::pair<SectionArt::Style, QString> styles[] = {
        {SectionArt::Style::rings, QStringLiteral("rings")},
        {SectionArt::Style::diagonal, QStringLiteral("diagonal")},
        {SectionArt::Style::orbit, QStringLiteral("orbit")},
    };
    // Nine samples share four tints in turn, so the tint index runs 0, 1, 2, 3, 0, 1, 2, 3, 0.
    // With three samples to a style, the same count gets a different tint in each: count 1 has
    // tints 0, 3 and 2.
    const QColor tints[]
        = {Palette::orangeTint(), Palette::tealTint(), Palette::greenTint(), Palette::wash()};
    int tint = 0;
    for (const auto& [style, name] : styles) {
        for (int count : {1, 5, 20}) {
            auto* art = new SectionArt(seedFor(style), count, tints[tint++ % 4]);
            art->setFixedSize(120, 72);
            row->addWidget(labelled(art, QStringLiteral("%1, %2").arg(name).arg(count)));
        }
    }
    row->addStretch(1);
    return row;
}

QLayout* symbolsGrid()
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    const auto names = Symbols::names();
    const int columns = 5;
    for (int index = 0; index < names.size(); ++index) {
        auto* cell = new QWidget;
        auto* line = new QHBoxLayout(cell);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        auto* icon = new QLabel;
        // The picture of 14 pixels sits centred in a square of 16, so the names line up even where
        // symbols differ in width.
        icon->setPixmap(Symbols::pixmap(names[index], 14, Palette::ink()));
        icon->setFixedSize(16, 16);
        icon->setAlignment(Qt::AlignCenter);
        line->addWidget(icon);
        line->addWidget(note(names[index]), 1);
        // Filled row by row: with five columns, index 7 lands in row 1, column 2.
        grid->addWidget(cell, index / columns, index % columns);
    }
    return grid;
}

} // namespace

std::unique_ptr<QWidget> makeGallery()
{
    auto gallery = std::make_unique<QWidget>();
    gallery->setWindowTitle(QStringLiteral("Gallery"));
    QPalette palette = gallery->palette();
    palette.setColor(QPalette::Window, Palette::paper());
    gallery->setPalette(palette);
    // Makes the widget paint the Window colour set above even when it is not a top-level window.
    gallery->setAutoFillBackground(true);

    auto* column = new QVBoxLayout(gallery.get());
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(18);
    column->addWidget(group(QStringLiteral("Palette: light and dark, then fixed"), paletteRow()));
    column->addWidget(group(QStringLiteral("Faces"), facesRow()));
    column->addWidget(group(QStringLiteral("Buttons, captions, rules"), controlsRow()));
    column->addWidget(group(QStringLiteral("Boxes, tabs, tiles, cards"), boxesRow()));
    column->addWidget(group(QStringLiteral("Section art"), artRow()));
    column->addWidget(group(QStringLiteral("Symbols"), symbolsGrid()));
    // Takes up spare height, so a taller window does not spread the groups apart.
    column->addStretch(1);
    return gallery;
}

} // namespace vellory::shot
