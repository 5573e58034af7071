#include "export/pdf/internal/OverlongWords.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace vellory::PDFRenderer {

namespace {

// Shaping a long run at once costs more than linear time in harfbuzz; pieces of this many bytes,
// cut between clusters, cost little more than the run's kerning across their edges.
constexpr std::size_t shapingPiece = 1024;

// No character, emoji included, is wider than this many ems.
constexpr double widestCharacter = 1.5;

// A word's rest is set by pango with the text after it: cut a hair short of the line, so that
// pango, shaping the rest in one piece, never finds it too wide.
constexpr int cutTolerance = PANGO_SCALE / 4;

constexpr std::string_view objectReplacement = "\uFFFC";

bool hasStretchLongerThan(const std::string& text, std::size_t limit)
{
    std::size_t run = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n')
            run = 0;
        else if (++run > limit)
            return true;
    }
    return false;
}

void freeItems(GList* items)
{
    g_list_free_full(items, [](gpointer item) { pango_item_free(static_cast<PangoItem*>(item)); });
}

// Pango counts an item's characters from the start of the text it itemizes: each stretch is
// itemized and shaped as a text of its own, so that the work does not grow with where it begins.
struct Stretch {
    const char* text;
    std::size_t length;
};

GList* itemized(PangoContext* context, Stretch stretch, const AttributesOf& attributes, std::size_t start)
{
    PangoAttrList* list = attributes(start, start + stretch.length);
    GList* items = pango_itemize(context, stretch.text, 0, static_cast<int>(stretch.length), list, nullptr);
    pango_attr_list_unref(list);
    return items;
}

const PangoAttrShape* shapeOf(const PangoItem& item)
{
    for (GSList* node = item.analysis.extra_attrs; node != nullptr; node = node->next) {
        const auto* attribute = static_cast<const PangoAttribute*>(node->data);
        if (attribute->klass->type == PANGO_ATTR_SHAPE)
            return reinterpret_cast<const PangoAttrShape*>(attribute);
    }
    return nullptr;
}

// A shape attribute stands for its characters as pango's layout sets them: each an empty glyph as
// wide as the shape.
PangoGlyphString* shaped(Stretch stretch, std::size_t offset, std::size_t length, PangoItem* item)
{
    PangoGlyphString* glyphs = pango_glyph_string_new();
    if (const PangoAttrShape* shape = shapeOf(*item)) {
        const char* text = stretch.text + offset;
        pango_glyph_string_set_size(
            glyphs, static_cast<int>(g_utf8_strlen(text, static_cast<gssize>(length))));
        const char* character = text;
        for (int i = 0; i < glyphs->num_glyphs; ++i, character = g_utf8_next_char(character)) {
            glyphs->glyphs[i] = PangoGlyphInfo {PANGO_GLYPH_EMPTY, {shape->logical_rect.width, 0, 0}, {}};
            glyphs->glyphs[i].attr.is_cluster_start = 1;
            glyphs->log_clusters[i] = static_cast<int>(character - text);
        }
        return glyphs;
    }
    pango_shape_with_flags(stretch.text + offset, static_cast<int>(length), stretch.text,
        static_cast<int>(stretch.length), &item->analysis, glyphs, PANGO_SHAPE_NONE);
    return glyphs;
}

// The advance of every byte of text[start, end) that starts a glyph cluster; 0 for the others.
std::vector<std::int64_t> byteAdvances(PangoContext* context, const std::string& text,
    const AttributesOf& attributes, std::size_t start, std::size_t end,
    const std::vector<std::size_t>& clusters)
{
    std::vector<std::int64_t> advances(end - start, 0);
    const Stretch stretch {text.data() + start, end - start};
    GList* items = itemized(context, stretch, attributes, start);
    for (GList* node = items; node != nullptr; node = node->next) {
        auto* item = static_cast<PangoItem*>(node->data);
        const auto itemEnd = static_cast<std::size_t>(item->offset + item->length);
        auto pieceStart = static_cast<std::size_t>(item->offset);
        while (pieceStart < itemEnd) {
            const auto boundary
                = std::lower_bound(clusters.begin(), clusters.end(), start + pieceStart + shapingPiece);
            const std::size_t pieceEnd
                = boundary == clusters.end() ? itemEnd : std::min(itemEnd, *boundary - start);
            PangoGlyphString* glyphs = shaped(stretch, pieceStart, pieceEnd - pieceStart, item);
            for (int i = 0; i < glyphs->num_glyphs; ++i)
                advances[pieceStart + static_cast<std::size_t>(glyphs->log_clusters[i])]
                    += glyphs->glyphs[i].geometry.width;
            pango_glyph_string_free(glyphs);
            pieceStart = pieceEnd;
        }
    }
    freeItems(items);
    return advances;
}

// Cuts the stretch text[start, end) whose clusters begin at `clusters` into full lines; no cuts when
// it fits its first line.
OverlongWord cutWord(PangoContext* context, const std::string& text, const AttributesOf& attributes,
    std::size_t start, std::size_t end, const std::vector<std::size_t>& clusters, LineWidths widths)
{
    OverlongWord word {start, {}};
    const std::vector<std::int64_t> advances = byteAdvances(context, text, attributes, start, end, clusters);
    std::int64_t room = (start == 0 ? widths.first : widths.other) - cutTolerance;
    std::int64_t used = 0;
    std::size_t lineStart = start;
    for (std::size_t k = 0; k < clusters.size(); ++k) {
        const std::size_t clusterEnd = k + 1 < clusters.size() ? clusters[k + 1] : end;
        std::int64_t width = 0;
        for (std::size_t byte = clusters[k]; byte < clusterEnd; ++byte)
            width += advances[byte - start];
        if (used + width > room && clusters[k] > lineStart) {
            word.cuts.push_back(clusters[k]);
            lineStart = clusters[k];
            used = 0;
            room = widths.other - cutTolerance;
        }
        used += width;
    }
    return word;
}

} // namespace

std::vector<OverlongWord> findOverlongWords(PangoContext* context, const std::string& text,
    const AttributesOf& attributes, LineWidths widths, double minimumSize)
{
    std::vector<OverlongWord> words;
    // Most paragraphs have no stretch long enough to fill a line: they are told by their bytes alone.
    const double widest = std::max(widths.first, widths.other) / static_cast<double>(PANGO_SCALE);
    const auto limit = static_cast<std::size_t>(widest / (widestCharacter * std::max(minimumSize, 1.0)));
    if (!hasStretchLongerThan(text, limit))
        return words;

    const auto characters
        = static_cast<std::size_t>(g_utf8_strlen(text.data(), static_cast<gssize>(text.size())));
    std::vector<PangoLogAttr> breaks(characters + 1);
    pango_get_log_attrs(text.data(), static_cast<int>(text.size()), -1, pango_context_get_language(context),
        breaks.data(), static_cast<int>(breaks.size()));

    std::vector<std::size_t> clusters; // where the clusters of the current stretch begin
    std::size_t stretchStart = 0;
    std::size_t contentEnd = 0; // the end of its last character that is not white space
    std::size_t byte = 0;
    for (std::size_t i = 0; i <= characters; ++i) {
        if (i == characters || (i > 0 && breaks[i].is_line_break)) {
            const bool holdsPicture = std::string_view(text)
                                          .substr(stretchStart, contentEnd - stretchStart)
                                          .find(objectReplacement)
                != std::string_view::npos;
            if (contentEnd > stretchStart && contentEnd - stretchStart > limit && !holdsPicture) {
                while (!clusters.empty() && clusters.back() >= contentEnd)
                    clusters.pop_back();
                OverlongWord word
                    = cutWord(context, text, attributes, stretchStart, contentEnd, clusters, widths);
                if (!word.cuts.empty())
                    words.push_back(std::move(word));
            }
            stretchStart = byte;
            contentEnd = byte;
            clusters.clear();
        }
        if (i == characters)
            break;
        const auto next = static_cast<std::size_t>(g_utf8_next_char(text.data() + byte) - text.data());
        if (breaks[i].is_cursor_position)
            clusters.push_back(byte);
        if (!breaks[i].is_white)
            contentEnd = next;
        byte = next;
    }
    return words;
}

GSList* shapeLine(PangoContext* context, const std::string& text, const AttributesOf& attributes,
    std::size_t start, std::size_t end)
{
    std::vector<PangoGlyphItem*> runs;
    const Stretch stretch {text.data() + start, end - start};
    GList* items = itemized(context, stretch, attributes, start);
    for (GList* node = items; node != nullptr; node = node->next) {
        auto* item = static_cast<PangoItem*>(node->data);
        PangoGlyphItem run {};
        run.item = item;
        run.glyphs = shaped(
            stretch, static_cast<std::size_t>(item->offset), static_cast<std::size_t>(item->length), item);
        // The copy is allocated as pango frees it.
        runs.push_back(pango_glyph_item_copy(&run));
        pango_glyph_string_free(run.glyphs);
    }
    freeItems(items);

    // Runs of right-to-left text read in the opposite order: reverse every stretch of runs at each
    // embedding level, from the highest down to the lowest odd one.
    int highest = 0;
    int lowestOdd = 256;
    for (const PangoGlyphItem* run : runs) {
        const int level = run->item->analysis.level;
        highest = std::max(highest, level);
        if (level % 2 != 0)
            lowestOdd = std::min(lowestOdd, level);
    }
    for (int level = highest; level >= lowestOdd; --level) {
        for (auto first = runs.begin(); first != runs.end();) {
            if ((*first)->item->analysis.level < level) {
                ++first;
                continue;
            }
            auto last = first;
            while (last != runs.end() && (*last)->item->analysis.level >= level)
                ++last;
            std::reverse(first, last);
            first = last;
        }
    }

    GSList* list = nullptr;
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        list = g_slist_prepend(list, *run);
    return list;
}

} // namespace vellory::PDFRenderer
