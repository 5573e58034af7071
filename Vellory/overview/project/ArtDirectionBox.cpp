/*
 * Edits a project's art direction: whether it has pictures, the notes, the shape and the base
 * style. Data comes in through showProject, which sets the controls from the kept project, and
 * goes out through write, which sends one changed field to the store; the notes go their own way
 * through typeInto. Filling the controls must not pass for a choice by the user, so the switch and
 * the style list listen to signals that only the user raises, and the shape tabs are guarded by
 * syncing_.
 */
#include "overview/project/ArtDirectionBox.h"

#include "assistant/AssistantService.h"
#include "core/AppModel.h"
#include "model/tree/ProjectTree.h"
#include "overview/TypedText.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"
#include "widgets/BoxEditor.h"
#include "widgets/CapsLabel.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"
#include "widgets/QtText.h"
#include "widgets/SegmentedTabs.h"
#include "widgets/Toggle.h"
#include "widgets/ViewModifiers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace vellory::app {

namespace {

// A tab's index is a place in this array, both when a choice is read and when a stored shape is
// shown. The order has to match the tab titles given in the constructor: Portrait is 1 in both.
constexpr std::array shapes {PictureShape::landscape, PictureShape::portrait, PictureShape::square};

bool holdsIllustration(const Project& project)
{
    for (const auto& row : flatSections(project)) {
        for (const auto& block : row.section.blocks) {
            if (block.kind == BlockKind::illustration)
                return true;
        }
    }
    return false;
}

QLabel* controlLabel(const QString& text)
{
    auto* label = plainLabel(text);
    label->setFont(sansFont(12));
    return label;
}

} // namespace

// showProject asks for this text even while pictures are on and the label is hidden, so each
// update searches the sections up to the first illustration block.
QString ArtDirectionBox::picturesOffText(const Project& project)
{
    auto text = QStringLiteral("This book has no pictures. Models working on it through MCP are told none are wanted.");
    if (holdsIllustration(project))
        text += QStringLiteral(" Illustration blocks already in it stay where they are.");
    return text;
}

ArtDirectionBox::ArtDirectionBox(AppModel& model, const Project& project, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , project_(project)
    , caption_(new CapsLabel(QString(), 11))
    , switch_(new Toggle(QStringLiteral("Pictures")))
    , controls_(new QWidget)
    , notes_(new BoxEditor(QStringLiteral("Medium, palette, line and light. How recurring characters are drawn. "
                                          "What to avoid. Briefs then say only what each picture shows.")))
    , shape_(new SegmentedTabs({QStringLiteral("Landscape"), QStringLiteral("Portrait"), QStringLiteral("Square")}, false))
    , styleRow_(new QWidget)
    , style_(new QComboBox)
    , offText_(plainLabel())
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Palette::setTextColor(*caption_, Palette::muted());
    switch_->setCheckable(true);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(caption_);
    header->addStretch(1);
    header->addWidget(controlLabel(QStringLiteral("Pictures")));
    header->addWidget(switch_);

    auto* styleLayout = new QHBoxLayout(styleRow_);
    styleLayout->setContentsMargins(0, 0, 0, 0);
    styleLayout->setSpacing(6);
    styleLayout->addWidget(controlLabel(QStringLiteral("Base style")));
    styleLayout->addWidget(style_);
    style_->setFont(sansFont(12));
    style_->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    auto* pickers = new QHBoxLayout;
    pickers->setSpacing(16);
    auto* shapeRow = new QHBoxLayout;
    shapeRow->setSpacing(6);
    shapeRow->addWidget(controlLabel(QStringLiteral("Shape")));
    shapeRow->addWidget(shape_);
    shape_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pickers->addLayout(shapeRow);
    pickers->addWidget(styleRow_);
    pickers->addStretch(1);

    auto* controlsLayout = new QVBoxLayout(controls_);
    controlsLayout->setContentsMargins(0, 0, 0, 0);
    controlsLayout->setSpacing(10);
    controlsLayout->addWidget(notes_);
    controlsLayout->addLayout(pickers);

    offText_->setWordWrap(true);
    offText_->setFont(sansFont(13));
    Palette::setTextColor(*offText_, Palette::muted());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    layout->addLayout(header);
    layout->addWidget(controls_);
    layout->addWidget(offText_);

    // The field is bound to the project's id once, here. setProject does not bind it again, so the
    // projects passed to it later have to be the same one in a newer state.
    typeInto(*notes_, model_.store(), {TypedField::Name::artDirectionNotes, project_.id});
    // clicked is not raised by setChecked, so showProject can set the switch without causing a
    // write. The update names only the field that changed, here and in the two handlers below.
    connect(switch_, &QAbstractButton::clicked, this, [this](bool on) { write({.pictures = on}); });
    connect(shape_, &SegmentedTabs::selectionChanged, this, [this](int index) {
        // A selection set by showProject is not the user's and must not be written. The range test
        // keeps an index such as -1 from reaching the array.
        if (!syncing_ && index >= 0 && index < static_cast<int>(shapes.size()))
            write({.shape = shapes[static_cast<std::size_t>(index)]});
    });
    // activated comes from a choice by the user, not from the refill in showStyles, so refilling
    // writes nothing. The id travels as the item's data because the visible text is the style's
    // name.
    connect(style_, &QComboBox::activated, this,
        [this](int index) { write({.style = style_->itemData(index).toString().toStdString()}); });
    // The styles on offer can change while the box is open. Only their list is filled again then,
    // from the kept project, and the other controls are left alone.
    assistantSubscription_ = model_.assistant().subscribe([this](AssistantService::Property property) {
        if (property == AssistantService::Property::catalog)
            showStyles(project_);
    });
    showProject(project_);
}

void ArtDirectionBox::setProject(const Project& project)
{
    // Stored before it is shown, because write and the catalog subscription go back to project_
    // long after this call.
    project_ = project;
    showProject(project_);
}

void ArtDirectionBox::write(const ArtDirectionUpdate& update)
{
    const bool written
        = model_.perform([&] { model_.store().library().updateArtDirection(project_.id, update); });
    // A refused change leaves the controls showing what the project holds.
    if (!written)
        showProject(project_);
}

void ArtDirectionBox::showProject(const Project& project)
{
    const bool pictures = project.picturesEnabled();
    caption_->setCaption(pictures ? QStringLiteral("Art direction \u00B7 the look of every picture")
                                  : QStringLiteral("Art direction"));
    switch_->setChecked(pictures);
    switch_->setToolTip(pictures
            ? QStringLiteral("Turn off if this book has no pictures. Models working on it are then told none are wanted.")
            : QStringLiteral("Turn on to give this book pictures, drawn from illustration briefs."));
    controls_->setVisible(pictures);
    offText_->setVisible(!pictures);
    offText_->setText(picturesOffText(project));

    notes_->syncText(qtText(project.artDirection.notes));
    // While this is set the selectionChanged handler writes nothing, so showing a stored shape
    // does not send it back to the store as a new choice.
    syncing_ = true;
    const auto shape = std::ranges::find(shapes, project.artDirection.shape);
    shape_->setSelection(static_cast<int>(shape - shapes.begin()));
    syncing_ = false;
    showStyles(project);
}

void ArtDirectionBox::showStyles(const Project& project)
{
    const auto& offer = model_.assistant().catalog().pictures;
    const auto& stored = project.artDirection.style;
    const bool offered = offer && !offer->styles.empty();
    // A stored style keeps the row in view even when nothing is on offer, so it can still be seen
    // and changed.
    styleRow_->setVisible(offered || stored);

    style_->clear();
    // "None" takes index 0, which stays selected when the project holds no style.
    style_->addItem(QStringLiteral("None"), QString());
    int selected = 0;
    bool storedOffered = false;
    if (offer) {
        for (const auto& style : offer->styles) {
            if (stored && style.id == *stored && !storedOffered) {
                // The count before the item is added is the index it will get: the third style on
                // offer gets 3, after "None" and two others. If two styles share the stored id,
                // the first is selected.
                selected = style_->count();
                storedOffered = true;
            }
            style_->addItem(qtText(style.name), qtText(style.id));
        }
    }
    // Without this entry the list would show "None" for a project that does hold a style. It
    // carries the stored id as its data, so choosing it again sends the same style.
    if (stored && !storedOffered) {
        selected = style_->count();
        style_->addItem(qtText(*stored) + QStringLiteral(" (not offered now)"), qtText(*stored));
    }
    style_->setCurrentIndex(selected);
}

void ArtDirectionBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawCard(painter, rect(), Palette::panel(), 12);
}

} // namespace vellory::app
