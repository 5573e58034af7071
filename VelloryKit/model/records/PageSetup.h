#pragma once

#include "model/records/ManuscriptKinds.h"
#include "model/records/RecordFields.h"
#include "model/records/SectionLayout.h"

#include <map>
#include <string_view>

namespace vellory {

// The size of a finished page before any bleed: one of three named sizes, or a custom size whose
// two sides, in millimetres, are kept only for `custom`.
struct TrimSize {
    enum class Name { a4, a5, letter, custom };

    Name name = Name::a4;
    double customWidthMM = 0;
    double customHeightMM = 0;

    static const TrimSize a4;
    static const TrimSize a5;
    static const TrimSize letter;
    static constexpr TrimSize custom(double widthMM, double heightMM)
    {
        return {Name::custom, widthMM, heightMM};
    }

    // Named sizes are equal by name alone; the sides of a named size play no part.
    friend constexpr bool operator==(const TrimSize& a, const TrimSize& b)
    {
        if (a.name != b.name)
            return false;
        return a.name != Name::custom
            || (a.customWidthMM == b.customWidthMM && a.customHeightMM == b.customHeightMM);
    }
};

inline constexpr TrimSize TrimSize::a4 {TrimSize::Name::a4};
inline constexpr TrimSize TrimSize::a5 {TrimSize::Name::a5};
inline constexpr TrimSize TrimSize::letter {TrimSize::Name::letter};

// Text margins in millimetres; inside and outside are the edges towards and away from the spine.
struct Margins {
    double top = 25;
    double bottom = 25;
    double inside = 25;
    double outside = 25;

    friend bool operator==(const Margins&, const Margins&) = default;
};

namespace fieldtable {

template<> struct Fields<Margins> {
    static constexpr auto list = std::tuple {
        field("bottom", &Margins::bottom).required().named("bottom margin"),
        field("inside", &Margins::inside).required().named("inside margin"),
        field("outside", &Margins::outside).required().named("outside margin"),
        field("top", &Margins::top).required().named("top margin"),
    };
};

} // namespace fieldtable

// The printed book a project becomes. Values may lie outside the sensible bounds as read or built;
// only normalising brings them inside.
struct PageSetup {
    TrimSize trim = TrimSize::a4;
    bool facingPages = false;
    Margins margins {};
    double bleedMM = 0;
    bool chaptersOpenRecto = false;
    double paperThicknessMM = 0.1;
    // The book's default layout for each section kind; a kind without one uses the standard layout.
    std::map<SectionKind, SectionLayout> layouts {};

    // The layouts worth writing: a flow layout says no more than having none.
    std::map<SectionKind, SectionLayout> storedLayouts() const;

    friend bool operator==(const PageSetup&, const PageSetup&) = default;
};

namespace fieldtable {

// The page setup's default layouts, of which the file holds only those worth writing
// (PageSetup::storedLayouts).
struct DefaultLayoutsField {
    std::string_view key;
};

template<> struct Fields<PageSetup> {
    static constexpr auto list = std::tuple {
        field("bleedMM", &PageSetup::bleedMM).named("bleed"),
        field("chaptersOpenRecto", &PageSetup::chaptersOpenRecto),
        field("facingPages", &PageSetup::facingPages),
        DefaultLayoutsField {"layouts"},
        field("margins", &PageSetup::margins),
        field("paperThicknessMM", &PageSetup::paperThicknessMM).named("paper thickness"),
        // A trim size this program cannot read is A4.
        field("trim", &PageSetup::trim).lenient(),
    };
};

} // namespace fieldtable

} // namespace vellory
