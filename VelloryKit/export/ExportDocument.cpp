/*
 * Flattens a project's section tree into the item lists that the writers render.
 * ExportDocument::build takes all top-level sections, or just the one the options name, and hands
 * them to a Builder. The Builder walks each root depth first, writes a start and an end item
 * around each section, and puts the synopsis, blocks and children between them as the options
 * allow. Its members carry the state of the walk: the list being filled, whether a page has just
 * begun, and the pictures already converted. Finishing moves the document out, so a Builder serves
 * one build.
 */
#include "export/ExportDocument.h"

#include "export/ExportError.h"
#include "export/InlineRun.h"
#include "pictures/ImageSupport.h"
#include "model/records/DisplayText.h"
#include "model/records/ManuscriptKinds.h"
#include "model/records/NumberText.h"
#include "model/tree/ProjectTree.h"
#include "model/records/SectionLayouts.h"
#include "platform/text/Text.h"

#include <unicode/utf8.h>

#include <algorithm>

namespace vellory {

namespace {

std::string trimmed(std::string_view text)
{
    return std::string(text::trimWhitespaceAndNewlines(text));
}

bool isASCIILetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isASCIILetterOrDigit(char c)
{
    return isASCIILetter(c) || (c >= '0' && c <= '9');
}

// The lower bound also rejects an empty subtag, which all_of alone would accept.
bool subtagFits(std::string_view subtag, std::size_t shortest, std::size_t longest, bool (*allowed)(char))
{
    return subtag.size() >= shortest && subtag.size() <= longest
        && std::all_of(subtag.begin(), subtag.end(), allowed);
}

// The whole tag matches ^[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8})*$
bool isLanguageTag(std::string_view tag)
{
    std::size_t dash = tag.find('-');
    // Without a dash, find returns npos and substr yields the whole tag. For "en-GB", "en" passes
    // here and the loop then checks "GB"; for "en-" the loop meets an empty subtag and rejects the
    // tag.
    if (!subtagFits(tag.substr(0, dash), 2, 3, isASCIILetter))
        return false;
    while (dash != std::string_view::npos) {
        tag.remove_prefix(dash + 1);
        dash = tag.find('-');
        if (!subtagFits(tag.substr(0, dash), 2, 8, isASCIILetterOrDigit))
            return false;
    }
    return true;
}

// Accepts underscores as separators: " pt_BR " becomes "pt-BR". Text that still is no tag, such as
// "english" with its seven leading letters, becomes "en".
std::string languageTag(std::string_view language)
{
    std::string tag = trimmed(language);
    std::replace(tag.begin(), tag.end(), '_', '-');
    return isLanguageTag(tag) ? tag : "en";
}

// Headings of pages and spreads are hidden unless the author shows them.
bool isTitleHidden(const Section& section)
{
    // An explicit choice wins for every kind, so showTitle set to false hides the heading of any
    // section.
    if (section.showTitle)
        return !*section.showTitle;
    return section.kind == SectionKind::page || section.kind == SectionKind::spread;
}

bool opensPage(SectionKind kind)
{
    return kind != SectionKind::scene && kind != SectionKind::section;
}

std::string pictureName(std::size_t number, std::string_view extension)
{
    std::string name = "picture-";
    appendZeroPadded(name, static_cast<std::int64_t>(number), 3);
    name += '.';
    name += extension;
    return name;
}

// The last of the pieces between white space (line breaks included), or empty.
std::string_view lastWord(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::int64_t length = static_cast<std::int64_t>(text.size());
    std::string_view last;
    std::int64_t pieceStart = -1;
    for (std::int64_t index = 0; index < length;) {
        const std::int64_t start = index;
        UChar32 c;
        // Moves index past one whole code point, which is why start was saved first; malformed
        // bytes are read as U+FFFD instead of stopping the scan.
        U8_NEXT_OR_FFFD(bytes, index, length, c);
        if (!text::isWhiteSpace(static_cast<char32_t>(c))) {
            if (pieceStart < 0)
                pieceStart = start;
            continue;
        }
        // Runs at white space and stores the piece it closes. In "Jane Doe " the blank at 4 stores
        // "Jane" and the one at 8 stores "Doe"; further blanks change nothing, as pieceStart is
        // then -1.
        if (pieceStart >= 0)
            last = text.substr(
                static_cast<std::size_t>(pieceStart), static_cast<std::size_t>(start - pieceStart));
        pieceStart = -1;
    }
    // A word that reaches the end of the text has no white space to close it.
    if (pieceStart >= 0)
        last = text.substr(static_cast<std::size_t>(pieceStart));
    return last;
}

// Holds references to its arguments, so it must not outlive them; ExportDocument::build uses it as
// a temporary within one call.
class Builder {
public:
    Builder(
        const Project& project, const ExportOptions& options, const PictureLoader& loader, bool showAllTitles)
        : project_(project)
        , options_(options)
        , loader_(loader)
        , showAllTitles_(showAllTitles)
    {
    }

    ExportDocument build(const std::vector<Section>& roots)
    {
        document_.title = project_.displayTitle();
        document_.author = trimmed(project_.author);
        document_.language = languageTag(project_.language);
        document_.identifier = project_.id;
        document_.titlePage = options_.titlePage;
        for (const Section& root : roots) {
            // A title of blanks alone names nothing: such a part is untitled, as an empty one is.
            document_.parts.push_back(
                {root.id, trimmed(root.title).empty() ? untitled(label(root.kind)) : root.displayTitle(), {}});
            // Must be set again after every push_back, since growing the vector can move the parts
            // and leave the old pointer dangling.
            items_ = &document_.parts.back().items;
            walk(root, 1, false);
        }
        // A member is not moved on return by itself; without std::move the whole document would be
        // copied.
        return std::move(document_);
    }

private:
    // Visits a section, then its children one level deeper. insideFixed is true below a section
    // with a non-flow layout, and keeps nested layouts from being recorded.
    void walk(const Section& section, std::int64_t level, bool insideFixed)
    {
        const std::string title = trimmed(section.title);
        document_.sectionTitles[section.id] = title;

        bool fixed = false;
        if (!insideFixed) {
            const SectionLayout layout = effectiveLayout(section, project_);
            if (layout.kind != LayoutKind::flow) {
                document_.layouts[section.id] = layout;
                fixed = true;
            }
        }

        bool newPage = false;
        // No break is asked for while the page is still fresh. The first page-opening section of
        // the book gets none, and neither does one nested directly in another with no content
        // between them, so no blank pages arise.
        if (options_.pageBreaks && opensPage(section.kind) && !fresh_) {
            newPage = true;
            fresh_ = true;
        }
        const bool hidden = !showAllTitles_ && isTitleHidden(section);
        // Pushed directly and not through emit(), so a heading alone leaves fresh_ as it is. The
        // full title is already in sectionTitles even when this one is blank.
        items_->push_back(
            ExportDocument::SectionStart {section.id, level, hidden ? "" : title, section.kind, newPage});

        if (options_.includeSynopses) {
            if (std::string synopsis = trimmed(section.synopsis); !synopsis.empty())
                emit(ExportDocument::Synopsis {std::move(synopsis)});
        }
        for (const Block& block : section.blocks)
            emitBlock(block, level);
        for (const Section& child : section.children)
            walk(child, level + 1, insideFixed || fixed);

        items_->push_back(ExportDocument::SectionEnd {});
        // A picture spread fills its pages, so the next page-opening section starts a new one.
        if (fixed)
            fresh_ = false;
    }

    // Turns one block into at most one item, dropping empty blocks and the kinds the options leave
    // out.
    void emitBlock(const Block& block, std::int64_t level)
    {
        std::string text = trimmed(block.text.str());
        // Handled before the empty-text check, which would otherwise drop a scene break without
        // text.
        if (block.kind == BlockKind::sceneBreak) {
            emit(ExportDocument::SceneBreak {});
            return;
        }
        const std::optional<std::string> pictureFile = block.pictureFile();
        // An illustration with a picture file survives without a caption, even if that file later
        // fails to load.
        if (text.empty() && !(block.kind == BlockKind::illustration && pictureFile))
            return;
        switch (block.kind) {
        case BlockKind::paragraph:
            emit(ExportDocument::Paragraph {std::move(text)});
            break;
        case BlockKind::standfirst:
            emit(ExportDocument::Standfirst {std::move(text)});
            break;
        case BlockKind::quote:
            emit(ExportDocument::Quote {std::move(text)});
            break;
        case BlockKind::pullQuote:
            emit(ExportDocument::PullQuote {std::move(text)});
            break;
        case BlockKind::heading:
            // A heading in a root section, level 1, becomes a level 2 subheading.
            emit(ExportDocument::Subheading {level + 1, std::move(text)});
            break;
        case BlockKind::illustration:
            // With illustrations left out the loader is not called, and no picture number is used
            // up.
            if (options_.includeIllustrations)
                emit(ExportDocument::Illustration {
                    std::move(text), pictureFile ? picture(*pictureFile) : std::nullopt});
            break;
        case BlockKind::note:
            if (options_.includeNotes)
                emit(ExportDocument::Note {std::move(text)});
            break;
        // Already returned above; the case keeps the switch complete.
        case BlockKind::sceneBreak:
            break;
        }
    }

    // For content that occupies the page: it ends the fresh state, so the next page-opening
    // section asks for a break.
    void emit(ExportDocument::Item item)
    {
        items_->push_back(std::move(item));
        fresh_ = false;
    }

    // Each picture file is loaded and converted once, however many illustrations show it.
    std::optional<ExportDocument::Picture> picture(const std::string& fileName)
    {
        if (const auto cached = pictureCache_.find(fileName); cached != pictureCache_.end())
            return cached->second;
        if (!loader_)
            return std::nullopt;
        const std::optional<std::vector<std::uint8_t>> bytes = loader_(fileName);
        if (!bytes)
            return std::nullopt;
        std::optional<ImageSupport::Exportable> exportable
            = ImageSupport::makeExportable(*bytes, ImageSupport::exportMaxPixelSize);
        if (!exportable)
            return std::nullopt;
        // Numbered from the pictures stored so far, so the first usable one is 1 and, as a PNG,
        // "picture-001.png". A failed picture returns earlier and leaves no gap.
        ExportDocument::Picture picture {
            pictureName(document_.pictures.size() + 1, exportable->fileExtension),
            std::make_shared<const std::vector<std::uint8_t>>(std::move(exportable->data)),
            std::move(exportable->mimeType),
            exportable->width,
            exportable->height,
        };
        // Only successes are remembered; a file that failed is tried again at its next
        // illustration. The copies share one byte buffer through the pointer.
        pictureCache_.emplace(fileName, picture);
        document_.pictures.push_back(picture);
        return picture;
    }

    const Project& project_;
    const ExportOptions& options_;
    const PictureLoader& loader_;
    const bool showAllTitles_;
    ExportDocument document_;
    // Points at the items of the part being walked; null until build() reaches the first root.
    std::vector<ExportDocument::Item>* items_ = nullptr;
    // Nothing has been emitted since the start of the book or the last new page.
    bool fresh_ = true;
    std::map<std::string, ExportDocument::Picture, std::less<>> pictureCache_;
};

} // namespace

// Equal pointers settle the bytes without comparing them. Two null pointers count as equal, a null
// and a non-null one as different.
bool operator==(const ExportDocument::Picture& a, const ExportDocument::Picture& b)
{
    const bool sameBytes = a.data == b.data || (a.data && b.data && *a.data == *b.data);
    return sameBytes && a.name == b.name && a.mimeType == b.mimeType && a.width == b.width
        && a.height == b.height;
}

ExportDocument ExportDocument::build(
    const Project& project, const ExportOptions& options, const PictureLoader& loader, bool showAllTitles)
{
    std::vector<Section> roots;
    if (options.sectionID) {
        // The chosen section becomes the only root and starts at level 1, however deep it lies in
        // the project.
        std::optional<Section> section = findSection(project, *options.sectionID);
        if (!section)
            throw ExportError::noSuchSection(*options.sectionID);
        roots.push_back(std::move(*section));
    } else {
        roots.assign(project.sections.begin(), project.sections.end());
    }
    return Builder(project, options, loader, showAllTitles).build(roots);
}

std::vector<ExportDocument::Item> ExportDocument::items() const
{
    std::vector<Item> all;
    for (const Part& part : parts)
        all.insert(all.end(), part.items.begin(), part.items.end());
    return all;
}

std::string ExportDocument::runningHead() const
{
    const std::string plainTitle = InlineRun::plainText(title);
    const std::string_view surname = lastWord(author);
    if (surname.empty())
        return plainTitle;
    return std::string(surname) + " / " + plainTitle;
}

std::string illustrationPlaceholder(std::string_view caption)
{
    if (caption.empty())
        return "[Illustration]";
    return "[Illustration: " + std::string(caption) + "]";
}

} // namespace vellory
