#include "export/InlineRun.h"

#include "platform/Text.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace vellory {

namespace {

// The text as the parser sees it: characters (grapheme clusters) grouped into pieces. An asterisk
// counts only when it is a character of its own, so a mark never splits a cluster.
struct Piece {
    enum class Kind { text, escapedAsterisk, asterisks };
    Kind kind;
    std::string_view text; // for text pieces
    int count = 0; // for asterisk pieces: how many in a row
    bool startsWithWhiteSpace = false;
    bool endsWithWhiteSpace = false;
};

bool startsWithWhiteSpace(std::string_view cluster)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(cluster.data());
    std::int32_t index = 0;
    UChar32 c;
    U8_NEXT_OR_FFFD(bytes, index, static_cast<std::int32_t>(cluster.size()), c);
    return text::isWhiteSpace(static_cast<char32_t>(c));
}

// Where every code point has the grapheme-break property Other or Control, each is a cluster of its
// own but for CR LF, as in most prose; false when the break rules must decide.
bool splitSimpleText(std::string_view text, std::vector<std::string_view>& clusters)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int64_t>(text.size());
    for (std::int64_t index = 0; index < length;) {
        const std::int64_t start = index;
        UChar32 c;
        U8_NEXT_OR_FFFD(bytes, index, length, c);
        if (c >= 0x80) {
            const auto property = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
            if (property != U_GCB_OTHER && property != U_GCB_CONTROL)
                return false;
        }
        if (c == '\n' && !clusters.empty() && clusters.back() == "\r")
            clusters.back() = text.substr(static_cast<std::size_t>(start) - 1, 2);
        else
            clusters.push_back(
                text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(index - start)));
    }
    return true;
}

std::vector<std::string_view> graphemeClusters(std::string_view text)
{
    std::vector<std::string_view> clusters;
    if (splitSimpleText(text, clusters))
        return clusters;
    clusters.clear();
    // Creating a break iterator parses its rules; each thread clones one shared prototype instead.
    static const std::unique_ptr<icu::BreakIterator> prototype = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> iterator(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            throw std::runtime_error("Unicode text support failed to create a character break iterator.");
        return iterator;
    }();
    thread_local const std::unique_ptr<icu::BreakIterator> breaks(prototype->clone());
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status);
    const std::unique_ptr<UText, decltype(&utext_close)> owned(utext, &utext_close);
    breaks->setText(utext, status);
    if (U_FAILURE(status))
        throw std::runtime_error("Unicode text support failed to read a text.");
    std::int32_t start = breaks->first();
    for (std::int32_t end = breaks->next(); end != icu::BreakIterator::DONE;
         start = end, end = breaks->next())
        clusters.push_back(
            text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    return clusters;
}

std::vector<Piece> piecesOf(std::string_view text)
{
    const std::vector<std::string_view> clusters = graphemeClusters(text);
    std::vector<Piece> pieces;
    const auto appendText = [&](std::string_view cluster) {
        const bool white = startsWithWhiteSpace(cluster);
        if (!pieces.empty() && pieces.back().kind == Piece::Kind::text) {
            Piece& last = pieces.back();
            last.text = std::string_view(last.text.data(), last.text.size() + cluster.size());
            last.endsWithWhiteSpace = white;
        } else {
            pieces.push_back({Piece::Kind::text, cluster, 0, white, white});
        }
    };
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        if (clusters[i] == "\\" && i + 1 < clusters.size() && clusters[i + 1] == "*") {
            pieces.push_back({Piece::Kind::escapedAsterisk, {}, 0, false, false});
            ++i;
        } else if (clusters[i] == "*") {
            if (!pieces.empty() && pieces.back().kind == Piece::Kind::asterisks)
                ++pieces.back().count;
            else
                pieces.push_back({Piece::Kind::asterisks, {}, 1, false, false});
        } else {
            appendText(clusters[i]);
        }
    }
    return pieces;
}

class Parser {
public:
    explicit Parser(std::string_view text)
        : pieces_(piecesOf(text))
    {
        // Whether a run of asterisks can close depends only on its length and the character before
        // it, so the nearest closing run after any position is known in advance: the parse stays
        // linear even in long texts full of marks that never close.
        for (auto& next : nextClosing_)
            next.assign(pieces_.size() + 1, pieces_.size());
        for (std::size_t i = pieces_.size(); i-- > 0;) {
            for (int n = 1; n <= 3; ++n)
                nextClosing_[n - 1][i] = nextClosing_[n - 1][i + 1];
            const Piece& piece = pieces_[i];
            if (piece.kind == Piece::Kind::asterisks && piece.count <= 3 && i > 0
                && !pieces_[i - 1].endsWithWhiteSpace)
                nextClosing_[piece.count - 1][i] = i;
        }
    }

    std::vector<InlineRun> parse()
    {
        parseRange(0, pieces_.size(), false, false);
        return std::move(runs_);
    }

private:
    void parseRange(std::size_t begin, std::size_t end, bool bold, bool italic)
    {
        for (std::size_t i = begin; i < end; ++i) {
            const Piece& piece = pieces_[i];
            switch (piece.kind) {
            case Piece::Kind::text:
                buffer_ += piece.text;
                break;
            case Piece::Kind::escapedAsterisk:
                buffer_ += '*';
                break;
            case Piece::Kind::asterisks: {
                const int n = piece.count;
                const bool canOpen = n <= 3 && i + 1 < end && !pieces_[i + 1].startsWithWhiteSpace;
                const std::size_t closing = canOpen ? nextClosing_[n - 1][i + 1] : end;
                if (closing < end) {
                    flush(bold, italic);
                    parseRange(i + 1, closing, bold || n >= 2, italic || n != 2);
                    i = closing;
                } else {
                    buffer_.append(static_cast<std::size_t>(n), '*');
                }
                break;
            }
            }
        }
        flush(bold, italic);
    }

    void flush(bool bold, bool italic)
    {
        if (buffer_.empty())
            return;
        if (!runs_.empty() && runs_.back().bold == bold && runs_.back().italic == italic)
            runs_.back().text += buffer_;
        else
            runs_.push_back({std::move(buffer_), bold, italic});
        buffer_.clear();
    }

    std::vector<Piece> pieces_;
    std::array<std::vector<std::size_t>, 3> nextClosing_; // by run length 1, 2, 3
    std::vector<InlineRun> runs_;
    std::string buffer_;
};

} // namespace

std::vector<InlineRun> InlineRun::parse(std::string_view text)
{
    return Parser(text).parse();
}

std::string InlineRun::plainText(std::string_view text)
{
    std::string plain;
    for (const InlineRun& run : parse(text))
        plain += run.text;
    return plain;
}

} // namespace vellory
