#include "export/InlineRun.h"

#include "platform/text/Graphemes.h"
#include "platform/text/Text.h"

#include <unicode/utf8.h>

#include <array>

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

std::vector<std::string_view> graphemeClusters(std::string_view text)
{
    const std::vector<std::size_t> boundaries = graphemes::boundaries(text);
    std::vector<std::string_view> clusters;
    clusters.reserve(boundaries.size() - 1);
    for (std::size_t i = 1; i < boundaries.size(); ++i)
        clusters.push_back(text.substr(boundaries[i - 1], boundaries[i] - boundaries[i - 1]));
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

// Most paragraphs carry no marks at all; they are one plain run, found without splitting the text
// into characters.
bool hasNoMarks(std::string_view text)
{
    return text.find('*') == std::string_view::npos;
}

} // namespace

std::vector<InlineRun> InlineRun::parse(std::string_view text)
{
    if (hasNoMarks(text)) {
        if (text.empty())
            return {};
        return {InlineRun {std::string(text), false, false}};
    }
    return Parser(text).parse();
}

std::string InlineRun::plainText(std::string_view text)
{
    if (hasNoMarks(text))
        return std::string(text);
    std::string plain;
    for (const InlineRun& run : parse(text))
        plain += run.text;
    return plain;
}

} // namespace vellory
