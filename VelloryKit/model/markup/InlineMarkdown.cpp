/*
 * Turns a block's inline Markdown into styled spans in stages. A left-to-right scan cuts the text
 * into tokens and notes which marker runs and square brackets might pair up. Pairing records
 * ranges of token indexes, and a last pass over the tokens adds those ranges up into styles.
 * Tokens are never erased or reordered, only changed in their text, because delimiters, brackets
 * and ranges refer to them by index. Emphasis within a link is settled when its bracket closes,
 * the rest once the text is used up. Markers that find no partner stay behind as ordinary token
 * text.
 */
#include "model/markup/InlineMarkdown.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace vellory {

namespace {

// What stands beside a delimiter run, for the flanking rules; the start and end of the text count
// as white space.
enum class Neighbour { space, punctuation, other };

Neighbour classify(UChar32 c)
{
    // ICU's U8_PREV and U8_NEXT give a negative value for ill-formed UTF-8, so a broken byte
    // sequence beside a run counts as white space.
    if (c < 0 || u_isUWhiteSpace(c))
        return Neighbour::space;
    // Symbols count as punctuation too, so a currency or plus sign beside a run affects flanking
    // as a comma does.
    if ((U_GET_GC_MASK(c) & (U_GC_P_MASK | U_GC_S_MASK)) != 0)
        return Neighbour::punctuation;
    return Neighbour::other;
}

Neighbour before(std::string_view text, std::size_t at)
{
    if (at == 0)
        return Neighbour::space;
    // ICU's macro takes a 32-bit index and steps it back over one whole code point, so the offset
    // must lie on a character boundary. Callers pass the edge of an ASCII marker run, which does.
    std::int32_t index = static_cast<std::int32_t>(at);
    UChar32 c = 0;
    U8_PREV(reinterpret_cast<const std::uint8_t*>(text.data()), 0, index, c);
    return classify(c);
}

Neighbour after(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return Neighbour::space;
    std::int32_t index = static_cast<std::int32_t>(at);
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), index, static_cast<std::int32_t>(text.size()), c);
    return classify(c);
}

bool isASCIIPunctuation(char c)
{
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

// Tests ASCII ranges only: the bytes of a multi-byte UTF-8 character fall outside both, so
// accented letters are refused in schemes and addresses.
bool isASCIILetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isASCIIDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Keep this in step with the switch in run(): a character handled there but absent here would be
// swallowed whenever it follows ordinary text.
bool isSpecial(char c)
{
    switch (c) {
    case '\\':
    case '`':
    case '*':
    case '_':
    case '~':
    case '[':
    case ']':
    case '<':
        return true;
    default:
        return false;
    }
}

// The values index the per-mark counters in spans(), so their order must match the order in which
// the style is filled there.
enum class Mark { emphasis, strong, strikethrough };

class Parser {
public:
    // Only a view is kept, so the characters must outlive the parser.
    explicit Parser(std::string_view text)
        : text_(text)
    {
    }

    std::vector<InlineSpan> run()
    {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            switch (c) {
            case '\\':
                escape();
                break;
            case '`':
                codeSpan();
                break;
            case '*':
            case '_':
                delimiterRun(c);
                break;
            case '~':
                tildes();
                break;
            case '[':
                // Remembers the newest delimiter at this point, so that a link closing here later
                // pairs only the delimiters after it.
                brackets_.push_back({push(Token::Kind::bracket, "["), lastDelimiter(), true});
                ++pos_;
                break;
            case ']':
                closeBracket();
                break;
            case '<':
                if (!autolink())
                    appendText(text_.substr(pos_++, 1));
                break;
            default: {
                // Starts one past the current character, so at least one byte is taken and the
                // loop moves on.
                auto end = pos_ + 1;
                while (end < text_.size() && !isSpecial(text_[end]))
                    ++end;
                appendText(text_.substr(pos_, end - pos_));
                pos_ = end;
            }
            }
        }
        // Bottom -1 covers the whole list. Delimiters inside finished links have been dropped by
        // now, so no pair can reach into a link's text from outside.
        processEmphasis(-1);
        return spans();
    }

private:
    // A piece of output text. Delimiter and bracket tokens start out holding their literal
    // characters; pairing shortens or clears them, and whatever is left is shown.
    struct Token {
        enum class Kind { text, code, autolink, delimiter, bracket };
        Kind kind;
        std::string text;
        std::string link {};
    };
    // A marker run that can open or close, linked by index to its neighbours in the list. The
    // count shrinks as markers are used, while original keeps the full length that the rule of
    // three needs.
    struct Delimiter {
        std::size_t token;
        char marker;
        std::size_t count;
        std::size_t original;
        bool canOpen;
        bool canClose;
        int previous = -1;
        int next = -1;
        bool removed = false;
    };
    struct Bracket {
        std::size_t token;
        // The last delimiter before the bracket: emphasis inside a link's text stays inside it.
        int bottom;
        bool active;
    };
    struct Range {
        std::size_t first;
        std::size_t last; // one past
        Mark mark;
    };
    // Covers the tokens from first up to but not including last.
    struct LinkRange {
        std::size_t first;
        std::size_t last;
        std::string target;
    };

    // Returns an index rather than a reference, since a later push may move the tokens. Any new
    // token stands after the link's end, so the flag is cleared.
    std::size_t push(Token::Kind kind, std::string text, std::string link = {})
    {
        linkEnd_ = false;
        tokens_.push_back({kind, std::move(text), std::move(link)});
        return tokens_.size() - 1;
    }

    void appendText(std::string_view text)
    {
        // Text joins the previous text token unless that one ends a link. In "[a](b)c" the link
        // covers token 1 only; adding "c" to that token would make it part of the link.
        if (!tokens_.empty() && tokens_.back().kind == Token::Kind::text && !linkEnd_)
            tokens_.back().text += text;
        else
            push(Token::Kind::text, std::string(text));
    }

    void escape()
    {
        // The escaped character goes straight into text and never reaches its own handler, so "\*"
        // cannot open emphasis. A backslash before anything else, or at the end, is itself text.
        if (pos_ + 1 < text_.size() && isASCIIPunctuation(text_[pos_ + 1])) {
            appendText(text_.substr(pos_ + 1, 1));
            pos_ += 2;
        } else {
            appendText("\\");
            ++pos_;
        }
    }

    std::size_t runEnd(std::size_t from, char c) const
    {
        while (from < text_.size() && text_[from] == c)
            ++from;
        return from;
    }

    // The closing run must have exactly the opening length: two backticks, "a`b" and two backticks
    // give the code "a`b". Without a closer only the opening run becomes text, and the scan
    // resumes right behind it.
    void codeSpan()
    {
        const auto start = pos_;
        const auto open = runEnd(start, '`');
        const auto length = open - start;
        // Runs too long for the table are still handled, but search the rest of the text each
        // time.
        const bool cached = length < lacksCloser_.size();
        if (!cached || !lacksCloser_[length]) {
            for (auto at = text_.find('`', open); at != std::string_view::npos; at = text_.find('`', at)) {
                const auto close = runEnd(at, '`');
                if (close - at == length) {
                    auto content = text_.substr(open, at - open);
                    // One space is taken off each end, so that code can begin or end with a
                    // backtick; content made of spaces alone is kept whole.
                    if (content.size() >= 2 && content.front() == ' ' && content.back() == ' '
                        && content.find_first_not_of(' ') != std::string_view::npos)
                        content = content.substr(1, content.size() - 2);
                    push(Token::Kind::code, std::string(content));
                    pos_ = close;
                    return;
                }
                // Jumps over the whole run, so that the tail of a longer run is not mistaken for a
                // closer.
                at = close;
            }
            // No run of this length follows this one, so none follows a later one either.
            if (cached)
                lacksCloser_[length] = true;
        }
        appendText(text_.substr(start, length));
        pos_ = open;
    }

    void tildes()
    {
        const auto end = runEnd(pos_, '~');
        // Only a run of exactly two marks strikethrough; one tilde, or three and more, are
        // literal. The position has not moved yet, as delimiterRun measures the run again.
        if (end - pos_ == 2) {
            delimiterRun('~');
            return;
        }
        appendText(text_.substr(pos_, end - pos_));
        pos_ = end;
    }

    void delimiterRun(char marker)
    {
        const auto start = pos_;
        pos_ = runEnd(start, marker);
        const auto count = pos_ - start;
        const auto left = before(text_, start);
        const auto right = after(text_, pos_);
        // A run flanks the side where text touches it, and punctuation there counts only if the
        // other side is space or punctuation. In a*"b" the run has a letter on its left and a
        // quote on its right, so it is right-flanking only and can close but not open.
        const bool leftFlanking
            = right != Neighbour::space && (right != Neighbour::punctuation || left != Neighbour::other);
        const bool rightFlanking
            = left != Neighbour::space && (left != Neighbour::punctuation || right != Neighbour::other);
        bool canOpen = leftFlanking;
        bool canClose = rightFlanking;
        if (marker == '_') {
            // Never inside a word: snake_case_name stays as written.
            canOpen = leftFlanking && (!rightFlanking || left == Neighbour::punctuation);
            canClose = rightFlanking && (!leftFlanking || right == Neighbour::punctuation);
        }
        const auto token = push(Token::Kind::delimiter, std::string(count, marker));
        // A run that can do neither keeps its token as literal text and stays out of the list. The
        // underscore in snake_case ends here: it flanks both ways and neither neighbour is
        // punctuation.
        if (!canOpen && !canClose)
            return;
        Delimiter delimiter {token, marker, count, count, canOpen, canClose};
        // Entries are linked in text order, so following previous always leads to smaller indexes.
        // The search in processEmphasis relies on that when it compares an index with its limits.
        delimiter.previous = lastDelimiter();
        delimiters_.push_back(delimiter);
        const int index = static_cast<int>(delimiters_.size()) - 1;
        if (delimiter.previous >= 0)
            delimiters_[static_cast<std::size_t>(delimiter.previous)].next = index;
        last_ = index;
    }

    int lastDelimiter() const { return last_; }

    // Unlinks the entry but leaves it in the vector, so the indexes held by other entries and by
    // brackets stay valid. When the tail goes, last_ must step back, or the next run or bracket
    // would attach to a dropped delimiter.
    void remove(int index)
    {
        auto& delimiter = delimiters_[static_cast<std::size_t>(index)];
        if (delimiter.previous >= 0)
            delimiters_[static_cast<std::size_t>(delimiter.previous)].next = delimiter.next;
        if (delimiter.next >= 0)
            delimiters_[static_cast<std::size_t>(delimiter.next)].previous = delimiter.previous;
        else
            last_ = delimiter.previous;
        delimiter.removed = true;
    }

    // The first delimiter still in the list after the bottom one.
    int firstAbove(int bottom) const
    {
        // Scans by index because no head of the list is stored; a bottom of -1 starts at the first
        // entry.
        for (auto index = static_cast<std::size_t>(bottom + 1); index < delimiters_.size(); ++index)
            if (!delimiters_[index].removed)
                return static_cast<int>(index);
        return -1;
    }

    static std::size_t markerIndex(char marker) { return marker == '*' ? 0 : marker == '_' ? 1 : 2; }

    // Matches closers with openers above the bottom delimiter, as CommonMark's "process emphasis"
    // does, then drops every delimiter above the bottom: what is left of them is literal text.
    void processEmphasis(int bottom)
    {
        // Per marker, per length modulo 3 and per whether the closer can open: below this index
        // no opener was found before, so the search never runs over the same delimiters twice.
        std::array<std::array<std::array<int, 2>, 3>, 3> openersBottom {};
        for (auto& byMarker : openersBottom)
            for (auto& byLength : byMarker)
                byLength.fill(bottom);
        int current = firstAbove(bottom);
        while (current >= 0) {
            // This reference and the one to the opener stay valid because nothing is added to the
            // vector while pairing runs.
            auto& closer = delimiters_[static_cast<std::size_t>(current)];
            if (!closer.canClose) {
                current = closer.next;
                continue;
            }
            int& limit = openersBottom[markerIndex(closer.marker)][closer.original % 3][closer.canOpen ? 1 : 0];
            int opener = closer.previous;
            while (opener > limit && opener > bottom) {
                const auto& candidate = delimiters_[static_cast<std::size_t>(opener)];
                if (candidate.marker == closer.marker && candidate.canOpen) {
                    // If either run could both open and close, their original lengths must not add
                    // up to a multiple of three unless both are multiples themselves. In
                    // "*foo**bar*" the middle run can do both and 1 + 2 is 3, so it pairs with
                    // neither end; the outer two pair and "**" stays literal.
                    const bool ruleOfThree = closer.marker != '~' && (candidate.canClose || closer.canOpen)
                        && (candidate.original + closer.original) % 3 == 0
                        && !(candidate.original % 3 == 0 && closer.original % 3 == 0);
                    if (!ruleOfThree)
                        break;
                }
                opener = candidate.previous;
            }
            if (opener <= limit || opener <= bottom) {
                // Later closers of the same class need not look at or before this point again,
                // since the search just done found nothing there.
                limit = closer.previous >= 0 ? closer.previous : bottom;
                const int next = closer.next;
                // A closer that can also open stays in the list as a possible opener for a later
                // run.
                if (!closer.canOpen)
                    remove(current);
                current = next;
                continue;
            }
            auto& open = delimiters_[static_cast<std::size_t>(opener)];
            // Takes two markers when both runs still have them, else one. "***a***" first uses two
            // for strong, leaving one each; the closer stays current and the next round uses those
            // for emphasis.
            const std::size_t use = closer.marker == '~' ? 2 : (open.count >= 2 && closer.count >= 2 ? 2 : 1);
            ranges_.push_back({open.token + 1, closer.token,
                closer.marker == '~'    ? Mark::strikethrough
                    : use == 2          ? Mark::strong
                                        : Mark::emphasis});
            // Unused markers stay in their tokens, which lie outside the recorded range, so they
            // are shown as literal text beside the styled part.
            open.count -= use;
            closer.count -= use;
            tokens_[open.token].text.resize(open.count);
            tokens_[closer.token].text.resize(closer.count);
            // Delimiters between the pair are dropped, as matching them later would make ranges
            // cross. In "*a _b* c_" the first underscore goes here and the last one finds no
            // opener.
            for (int between = closer.previous; between != opener;) {
                const int previous = delimiters_[static_cast<std::size_t>(between)].previous;
                remove(between);
                between = previous;
            }
            if (open.count == 0)
                remove(opener);
            // With markers left, the closer is tried again against earlier openers; only a used-up
            // one moves the loop on.
            if (closer.count == 0) {
                const int next = closer.next;
                remove(current);
                current = next;
            }
        }
        for (int index = firstAbove(bottom); index >= 0;) {
            const int next = delimiters_[static_cast<std::size_t>(index)].next;
            remove(index);
            index = next;
        }
    }

    void closeBracket()
    {
        ++pos_;
        if (brackets_.empty()) {
            appendText("]");
            return;
        }
        // The bracket is popped whether or not a link follows, so each "]" uses up its nearest
        // "[". Without a link both characters remain as text.
        const auto bracket = brackets_.back();
        brackets_.pop_back();
        std::optional<std::string> target;
        if (bracket.active)
            target = inlineLinkTarget();
        if (!target) {
            appendText("]");
            return;
        }
        // Must run before the link is finished, while the delimiters above the bracket's bottom
        // are exactly those in the link's text.
        processEmphasis(bracket.bottom);
        links_.push_back({bracket.token + 1, tokens_.size(), std::move(*target)});
        linkEnd_ = true;
        // Emptied rather than erased, so the "[" vanishes from the output while later token
        // indexes hold. Outer brackets then turn inactive: "[a [b](c) d](e)" links only "b" and
        // shows the rest as typed.
        tokens_[bracket.token].text.clear();
        // No link inside a link.
        for (auto& outer : brackets_)
            outer.active = false;
    }

    // Passes at most one line break, so a blank line ends the attempt at a link.
    void skipSpaces(std::size_t& at) const
    {
        bool newline = false;
        while (at < text_.size() && (text_[at] == ' ' || text_[at] == '\t' || (text_[at] == '\n' && !newline))) {
            newline = newline || text_[at] == '\n';
            ++at;
        }
    }

    // "(destination "title")" right after a closing bracket: the destination with its escapes
    // resolved, and the position moved past the ")". None when that is not what follows.
    std::optional<std::string> inlineLinkTarget()
    {
        // Works on a copy of the position and stores it only on success, so after a failure the
        // "(" and what follows are read again as ordinary text.
        auto at = pos_;
        if (at >= text_.size() || text_[at] != '(')
            return std::nullopt;
        ++at;
        skipSpaces(at);
        std::string target;
        // The form in angle brackets may hold spaces and unbalanced parentheses: "(<b c>)" gives
        // "b c".
        if (at < text_.size() && text_[at] == '<') {
            ++at;
            for (;;) {
                if (at >= text_.size() || text_[at] == '\n' || text_[at] == '<')
                    return std::nullopt;
                if (text_[at] == '>') {
                    ++at;
                    break;
                }
                if (text_[at] == '\\' && at + 1 < text_.size() && isASCIIPunctuation(text_[at + 1]))
                    ++at;
                target += text_[at++];
            }
        } else {
            // A bare destination ends at a space, a control character or a ")" that closes nothing
            // inside it. "(b(c)d)" goes to depth 1 and back, giving "b(c)d". "()" succeeds with an
            // empty target, so the brackets disappear but the text carries no link.
            int depth = 0;
            while (at < text_.size()) {
                const char c = text_[at];
                // The cast keeps UTF-8 bytes from 0x80 up from comparing as negative, and so as
                // control characters, where char is signed.
                if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
                    break;
                if (c == '\\' && at + 1 < text_.size() && isASCIIPunctuation(text_[at + 1])) {
                    target += text_[at + 1];
                    at += 2;
                    continue;
                }
                if (c == '(') {
                    if (++depth > 32)
                        return std::nullopt;
                } else if (c == ')') {
                    if (depth == 0)
                        break;
                    --depth;
                }
                target += c;
                ++at;
            }
            if (depth != 0)
                return std::nullopt;
        }
        const auto afterTarget = at;
        skipSpaces(at);
        // A title must be set off from the destination by white space. It is checked for its
        // closing mark and skipped, but its text is not kept.
        if (at < text_.size() && at > afterTarget && (text_[at] == '"' || text_[at] == '\'' || text_[at] == '(')) {
            const char close = text_[at] == '(' ? ')' : text_[at];
            ++at;
            while (at < text_.size() && text_[at] != close) {
                if (text_[at] == '\\' && at + 1 < text_.size())
                    ++at;
                ++at;
            }
            if (at >= text_.size())
                return std::nullopt;
            ++at;
            skipSpaces(at);
        }
        if (at >= text_.size() || text_[at] != ')')
            return std::nullopt;
        pos_ = at + 1;
        return target;
    }

    // "<scheme:…>" or "<name@domain>".
    bool autolink()
    {
        // Leaves the position alone on failure, so that run() can take the "<" as text.
        const auto start = pos_ + 1;
        const auto close = text_.find('>', start);
        if (close == std::string_view::npos)
            return false;
        const auto inside = text_.substr(start, close - start);
        std::optional<std::string> target;
        if (isURI(inside))
            target = std::string(inside);
        else if (isEmail(inside))
            target = "mailto:" + std::string(inside);
        if (!target)
            return false;
        push(Token::Kind::autolink, std::string(inside), std::move(*target));
        pos_ = close + 1;
        return true;
    }

    static bool isURI(std::string_view text)
    {
        const auto colon = text.find(':');
        // A scheme has 2 to 32 characters, so "a:b" is refused. The length is tested first, which
        // guarantees that there is a first character to read.
        if (colon == std::string_view::npos || colon < 2 || colon > 32 || !isASCIILetter(text[0]))
            return false;
        for (std::size_t i = 1; i < colon; ++i) {
            const char c = text[i];
            if (!isASCIILetter(c) && !isASCIIDigit(c) && c != '+' && c != '.' && c != '-')
                return false;
        }
        return std::none_of(text.begin() + static_cast<std::ptrdiff_t>(colon), text.end(),
            [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '<' || c == 0x7f; });
    }

    static bool isEmail(std::string_view text)
    {
        // Splits at the first "@"; a second one lands in the domain, where its label check refuses
        // it.
        const auto at = text.find('@');
        if (at == 0 || at == std::string_view::npos)
            return false;
        static constexpr std::string_view localExtra = ".!#$%&'*+/=?^_`{|}~-";
        for (std::size_t i = 0; i < at; ++i) {
            const char c = text[i];
            if (!isASCIILetter(c) && !isASCIIDigit(c) && localExtra.find(c) == std::string_view::npos)
                return false;
        }
        auto domain = text.substr(at + 1);
        if (domain.empty())
            return false;
        // Checks one dot-separated label per round. "a.b" passes in two rounds, a single label
        // such as "host" in one, while "a." fails because nothing follows the dot.
        while (!domain.empty()) {
            const auto dot = domain.find('.');
            const auto label = domain.substr(0, dot);
            if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
                return false;
            for (char c : label)
                if (!isASCIILetter(c) && !isASCIIDigit(c) && c != '-')
                    return false;
            if (dot == std::string_view::npos)
                break;
            domain.remove_prefix(dot + 1);
            if (domain.empty())
                return false;
        }
        return true;
    }

    std::vector<InlineSpan> spans() const
    {
        // Each mark counted in and out over the tokens, so nested marks cost nothing extra.
        std::vector<std::array<int, 3>> depth(tokens_.size() + 1, {0, 0, 0});
        for (const auto& range : ranges_) {
            if (range.first >= range.last)
                continue;
            ++depth[range.first][static_cast<std::size_t>(range.mark)];
            --depth[range.last][static_cast<std::size_t>(range.mark)];
        }
        // Points into links_, which stays unchanged here. Links do not nest, so a token has at
        // most one target from this table.
        std::vector<const std::string*> links(tokens_.size(), nullptr);
        for (const auto& link : links_)
            for (auto index = link.first; index < link.last; ++index)
                links[index] = &link.target;
        std::vector<InlineSpan> spans;
        std::array<int, 3> open {0, 0, 0};
        for (std::size_t index = 0; index < tokens_.size(); ++index) {
            // Must come before empty tokens are skipped, since a used-up marker token can carry
            // the end of a range. For "*a*" the range covers token 1: the count rises to 1 there
            // and falls to 0 at the emptied token 2.
            for (std::size_t mark = 0; mark < 3; ++mark)
                open[mark] += depth[index][mark];
            const auto& token = tokens_[index];
            if (token.text.empty())
                continue;
            InlineStyle style {.emphasis = open[0] > 0,
                .strong = open[1] > 0,
                .code = token.kind == Token::Kind::code,
                .strikethrough = open[2] > 0};
            // An autolink keeps its own target even inside another link's text.
            if (token.kind == Token::Kind::autolink)
                style.link = token.link;
            else if (links[index])
                style.link = *links[index];
            // Merging here joins literal leftovers such as an unmatched "[" with the text around
            // them.
            if (!spans.empty() && spans.back().style == style)
                spans.back().text += token.text;
            else
                spans.push_back({token.text, std::move(style)});
        }
        return spans;
    }

    std::string_view text_;
    // Byte offset of the next unread character; every branch in run() must advance it, or the loop
    // would not end.
    std::size_t pos_ = 0;
    std::vector<Token> tokens_;
    std::vector<Delimiter> delimiters_;
    int last_ = -1;
    std::vector<Bracket> brackets_;
    std::vector<Range> ranges_;
    std::vector<LinkRange> links_;
    // The last token ends a link's text: what follows is a token of its own.
    bool linkEnd_ = false;
    // Backtick run lengths known to have no closing run further on.
    std::array<bool, 32> lacksCloser_ {};
};

} // namespace

std::vector<InlineSpan> parseInlineMarkdown(std::string_view text)
{
    return Parser(text).run();
}

std::string plainText(const std::vector<InlineSpan>& spans)
{
    std::string text;
    for (const auto& span : spans)
        text += span.text;
    return text;
}

} // namespace vellory
