/*
 * Fills a button's menu from copies of a project and a section, and turns each layout choice into
 * a write to the store. setSection replaces the copies and rebuilds the items. A choice does not
 * touch the copies itself, so the check marks and the button text follow only when setSection
 * brings the changed records. Layout choices start from the layout in effect and change one field,
 * so the first one gives the section a complete layout of its own.
 */
#include "book/LayoutMenu.h"

#include "core/AppModel.h"
#include "export/EffectivePageSetup.h"
#include "model/records/SectionLayouts.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"
#include "store/SectionOperations.h"
#include "widgets/CapsMenuButton.h"
#include "widgets/QtText.h"

#include <QActionGroup>
#include <QMenu>

#include <array>
#include <functional>

namespace vellory::app {

namespace {

QString shortName(LayoutKind kind)
{
    switch (kind) {
    case LayoutKind::flow:
        return QStringLiteral("Flowing");
    case LayoutKind::pictureLeftTextRight:
        return QStringLiteral("Picture | Text");
    case LayoutKind::textLeftPictureRight:
        return QStringLiteral("Text | Picture");
    }
    return {};
}

// Leaves the section's own layout out of account, so the menu can name what "Book Default" would
// bring while an own layout is in force. A project without a page setup, or without an entry for
// this kind, falls back to the standard layout.
SectionLayout bookDefault(const Section& section, const Project& project)
{
    if (project.page) {
        const auto found = project.page->layouts.find(section.kind);
        if (found != project.page->layouts.end())
            return found->second;
    }
    return SectionLayout::standard;
}

// A submenu of one field's values, each checked at the value in effect; choosing one sets it.
template<class Value, std::size_t count>
void addFieldMenu(QMenu& menu, const QString& title, const std::array<Value, count>& values, Value current,
    const std::function<void(Value)>& choose)
{
    auto* submenu = menu.addMenu(title);
    auto* group = new QActionGroup(submenu);
    group->setExclusive(true);
    for (const auto value : values) {
        // Qualified because the parameter named title hides the function of that name.
        auto* item = submenu->addAction(qtText(vellory::title(value)));
        item->setCheckable(true);
        item->setChecked(value == current);
        group->addAction(item);
        // triggered fires when the user picks the item, not on the setChecked above, so building
        // the menu writes nothing. The callback and the value are captured as copies because the
        // click comes after this function has returned.
        QObject::connect(item, &QAction::triggered, submenu, [choose, value] { choose(value); });
    }
}

} // namespace

LayoutMenu::LayoutMenu(AppModel& model, const Project& project, const Section& section, QWidget* parent)
    : QToolButton(parent)
    , model_(model)
    , menu_(new QMenu(this))
{
    makeCapsMenuButton(*this, *menu_);
    setSection(project, section);
}

bool LayoutMenu::isShown(const Section& section, const Project& project)
{
    // An own layout counts even when it is plain flowing text; otherwise the author would lose the
    // menu that leads back to the book default.
    if (section.kind == SectionKind::spread || section.kind == SectionKind::page || section.layout)
        return true;
    return isPicture(effectiveLayout(section, project).kind);
}

void LayoutMenu::setSection(const Project& project, const Section& section)
{
    // Both copies must be in place before rebuild, which reads the members.
    project_ = project;
    section_ = section;
    rebuild();
}

void LayoutMenu::rebuild()
{
    const auto effective = effectiveLayout(section_, project_);
    const auto fallback = bookDefault(section_, project_);
    const bool own = section_.layout.has_value();
    setText(shortName(effective.kind).toUpper());
    setAccessibleName(shortName(effective.kind));
    setToolTip(QStringLiteral("PDF layout: ") + qtText(summary(effective))
        + (own ? QString() : QStringLiteral(" (book default)")));

    menu_->clear();
    auto* layoutGroup = new QActionGroup(menu_);
    layoutGroup->setExclusive(true);
    auto* followDefault
        = menu_->addAction(QStringLiteral("Book Default (") + qtText(title(fallback.kind)) + QStringLiteral(")"));
    followDefault->setCheckable(true);
    followDefault->setChecked(!own);
    layoutGroup->addAction(followDefault);
    connect(followDefault, &QAction::triggered, this, [this] {
        // The write can lead to setSection replacing section_, so the ID is held in a local for
        // the call.
        const auto sectionID = section_.id;
        // Clears the section's layout instead of storing a copy of the default, so the section
        // keeps following the book when its default changes.
        model_.perform([&] { model_.store().sections().setLayout(sectionID, std::nullopt); });
    });
    menu_->addSeparator();
    for (const auto kind : {LayoutKind::flow, LayoutKind::pictureLeftTextRight, LayoutKind::textLeftPictureRight}) {
        auto* item = menu_->addAction(qtText(title(kind)));
        item->setCheckable(true);
        // A kind is checked only for an own layout. A section that follows a default of picture
        // left, text right has "Book Default" checked and none of the three kinds.
        item->setChecked(own && section_.layout->kind == kind);
        layoutGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, effective, kind] {
            // Starting from the layout in effect keeps picture, crop and text settings when only
            // the kind changes.
            auto layout = effective;
            layout.kind = kind;
            setOwnLayout(layout);
        });
    }
    // These fields matter only beside a picture, so flowing text gets no submenus for them.
    if (isPicture(effective.kind)) {
        menu_->addSeparator();
        // The template arguments are spelled out because neither the braced list nor the lambda
        // would let the compiler deduce them. The number must match the list: a larger one would
        // pad the array with zero values and add stray items.
        addFieldMenu<PictureFit, 2>(*menu_, QStringLiteral("Picture"), {PictureFit::bleed, PictureFit::margins},
            effective.picture, [this, effective](PictureFit value) {
                auto layout = effective;
                layout.picture = value;
                setOwnLayout(layout);
            });
        addFieldMenu<PictureCrop, 2>(*menu_, QStringLiteral("Picture Shape"), {PictureCrop::fill, PictureCrop::fit},
            effective.crop, [this, effective](PictureCrop value) {
                auto layout = effective;
                layout.crop = value;
                setOwnLayout(layout);
            });
        addFieldMenu<TextPosition, 4>(*menu_, QStringLiteral("Text Position"),
            {TextPosition::top, TextPosition::third, TextPosition::middle, TextPosition::bottom},
            effective.textPosition, [this, effective](TextPosition value) {
                auto layout = effective;
                layout.textPosition = value;
                setOwnLayout(layout);
            });
        addFieldMenu<LayoutTextAlignment, 2>(*menu_, QStringLiteral("Text Alignment"),
            {LayoutTextAlignment::left, LayoutTextAlignment::center}, effective.textAlignment,
            [this, effective](LayoutTextAlignment value) {
                auto layout = effective;
                layout.textAlignment = value;
                setOwnLayout(layout);
            });
    }
    menu_->addSeparator();
    // The plural is formed by adding "s", so a label "Page" gives "Use for All Pages".
    const auto kindLabel = qtText(label(section_.kind));
    auto* forAll = menu_->addAction(QStringLiteral("Use for All ") + kindLabel + QStringLiteral("s"));
    forAll->setToolTip(QStringLiteral("Make this the book's layout for every ") + kindLabel.toLower()
        + QStringLiteral(", including those set on their own."));
    // Stays enabled for an own layout that equals the default, since other sections of the kind
    // may have layouts of their own to replace. It is off when the section simply follows the
    // default.
    forAll->setEnabled(own || !(effective == fallback));
    connect(forAll, &QAction::triggered, this, &LayoutMenu::useForAll);
}

void LayoutMenu::setOwnLayout(const SectionLayout& layout)
{
    const auto sectionID = section_.id;
    model_.perform([&] { model_.store().sections().setLayout(sectionID, layout); });
}

void LayoutMenu::useForAll()
{
    const auto projectID = project_.id;
    const auto kind = section_.kind;
    // Worked out at the click from the current copies, and taken into a local together with the
    // IDs before the store is called.
    const auto layout = effectiveLayout(section_, project_);
    model_.perform([&] {
        // project_.page may be empty, so the effective page setup is passed along with the layout.
        model_.store().library().setDefaultLayout(
            projectID, kind, layout, true, effectivePageSetup(model_.defaults(), project_));
    });
}

// Compares the exact text at the top level only; items inside a field's menu are reached through
// submenu. rebuild replaces the items, so a returned pointer should not be kept across setSection.
QAction* LayoutMenu::action(const QString& text) const
{
    for (auto* item : menu_->actions()) {
        if (item->text() == text)
            return item;
    }
    return nullptr;
}

QMenu* LayoutMenu::submenu(const QString& title) const
{
    // Plain items and separators have no menu, so that is tested before the title is read.
    for (auto* item : menu_->actions()) {
        if (item->menu() && item->menu()->title() == title)
            return item->menu();
    }
    return nullptr;
}

} // namespace vellory::app
