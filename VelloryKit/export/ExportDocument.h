#pragma once

#include "export/ExportOptions.h"
#include "pictures/PictureLoader.h"
#include "model/records/ManuscriptKinds.h"
#include "model/records/Project.h"
#include "model/records/SectionLayout.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vellory {

// The book as every writer and the PDF layout see it: filtered by the options, flattened into items
// per top-level section, with its pictures ready to be written. Writers render items and never look
// at the project again.
struct ExportDocument {
    // A picture under its name in the export. The bytes are shared by every item that shows it.
    struct Picture {
        std::string name; // "picture-001.png" and so on, numbered in order of first use
        std::shared_ptr<const std::vector<std::uint8_t>> data;
        std::string mimeType;
        std::int64_t width = 0; // pixels
        std::int64_t height = 0;

        const std::vector<std::uint8_t>& bytes() const { return *data; }
        friend bool operator==(const Picture& a, const Picture& b);
    };

    // Texts keep their inline marks (InlineRun parses them) and are trimmed at both ends.
    struct SectionStart {
        std::string id;
        std::int64_t level = 1; // a root is 1; each nesting adds one
        std::string title; // empty when the heading is not printed
        SectionKind kind = SectionKind::section;
        bool newPage = false;
        friend bool operator==(const SectionStart&, const SectionStart&) = default;
    };
    struct Synopsis {
        std::string text;
        friend bool operator==(const Synopsis&, const Synopsis&) = default;
    };
    struct Subheading {
        std::int64_t level = 2; // the section's level plus one
        std::string text;
        friend bool operator==(const Subheading&, const Subheading&) = default;
    };
    struct Paragraph {
        std::string text;
        friend bool operator==(const Paragraph&, const Paragraph&) = default;
    };
    struct Standfirst {
        std::string text;
        friend bool operator==(const Standfirst&, const Standfirst&) = default;
    };
    struct Quote {
        std::string text;
        friend bool operator==(const Quote&, const Quote&) = default;
    };
    struct PullQuote {
        std::string text;
        friend bool operator==(const PullQuote&, const PullQuote&) = default;
    };
    struct Illustration {
        std::string caption; // the block's brief
        std::optional<Picture> picture; // none when there is no picture or it could not be used
        friend bool operator==(const Illustration&, const Illustration&) = default;
    };
    struct Note {
        std::string text;
        friend bool operator==(const Note&, const Note&) = default;
    };
    struct SectionEnd {
        friend bool operator==(const SectionEnd&, const SectionEnd&) = default;
    };
    struct SceneBreak {
        friend bool operator==(const SceneBreak&, const SceneBreak&) = default;
    };

    using Item = std::variant<SectionStart, Synopsis, Subheading, Paragraph, Standfirst, Quote, PullQuote,
        Illustration, Note, SectionEnd, SceneBreak>;

    // One root section and everything in it, in reading order.
    struct Part {
        std::string id;
        std::string title; // the section's display title
        std::vector<Item> items;
        friend bool operator==(const Part&, const Part&) = default;
    };

    std::string title; // "Untitled project" for an empty title; marks kept
    std::string author;
    std::string language; // a language tag, "en" when the project's is not one
    std::string identifier;
    bool titlePage = true;
    std::vector<Part> parts;
    std::vector<Picture> pictures; // each once, in order of first use
    // Every section walked, hidden titles included: the page layout names sections by these.
    std::map<std::string, std::string> sectionTitles;
    // Sections laid out as picture spreads, outermost only.
    std::map<std::string, SectionLayout> layouts;

    // Throws ExportError::noSuchSection when the options name a section the project lacks. Without
    // a loader no illustration has a picture. showAllTitles prints hidden headings too.
    static ExportDocument build(const Project& project, const ExportOptions& options,
        const PictureLoader& loader = {}, bool showAllTitles = false);

    // The items of all parts, in order.
    std::vector<Item> items() const;
    // At the top of paged formats: the last word of the author's name, " / " and the title
    // without marks; the title alone without an author.
    std::string runningHead() const;

    friend bool operator==(const ExportDocument&, const ExportDocument&) = default;
};

// What stands in for an illustration whose picture cannot be shown.
std::string illustrationPlaceholder(std::string_view caption);

} // namespace vellory
