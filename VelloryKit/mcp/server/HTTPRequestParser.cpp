/*
 * Turns a byte stream, arriving in pieces of any size, into complete HTTP requests. Bytes are
 * added with append, and next is then called until it returns nothing, since one piece may
 * complete several requests. A parsed head waits in pending_ while its body arrives, either by
 * declared length or chunk by chunk, so no finished step is repeated. Searches remember where they
 * stopped, as offsets into the unread bytes, and consume resets them. Input that breaks the format
 * or a limit throws HTTPParseError.
 */
#include "mcp/server/HTTPRequestParser.h"

#include "mcp/server/HTTPParseError.h"
#include "mcp/server/internal/HTTPText.h"
#include "platform/http/ChunkSize.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace vellory {

namespace {

constexpr std::string_view lineBreak = "\r\n";
constexpr std::string_view headEnd = "\r\n\r\n";
// The longest chunk-size line (size and extensions) accepted.
constexpr std::size_t maxChunkSizeLine = 1024;

// How many bytes at the end of the text could begin the pattern. A search that failed can only
// succeed later at that many bytes before the end, so limits are judged the same way whether the
// rest of the pattern has arrived or not.
std::size_t patternStartAtEnd(std::string_view text, std::string_view pattern)
{
    // Tries the longest overlap first: text ending in "\r\n\r" gives 3 for headEnd, not 1. A whole
    // pattern is not counted, as find would have found it.
    for (std::size_t n = std::min(pattern.size() - 1, text.size()); n > 0; --n)
        if (text.substr(text.size() - n) == pattern.substr(0, n))
            return n;
    return 0;
}

// Keeps empty pieces and returns at least one, so front() on the result is valid even for empty
// text. The pieces are views into the text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, std::string_view separator)
{
    std::vector<std::string_view> pieces;
    for (;;) {
        auto at = text.find(separator);
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return pieces;
        text.remove_prefix(at + separator.size());
    }
}

bool isDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::int64_t parseContentLength(std::string_view value)
{
    std::int64_t length = 0;
    // The digit check comes first because from_chars would accept a minus sign. It also refuses a
    // repeated field, which parseHead has joined into something like "5, 5".
    if (value.empty() || !isDigits(value))
        throw HTTPParseError::malformed("bad Content-Length");
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    // A value too large for 64 bits is refused, never wrapped into a small one.
    if (error != std::errc() || end != value.data() + value.size())
        throw HTTPParseError::malformed("bad Content-Length");
    return length;
}

// Hex digits only: a sign would let "-0" end a body early.
std::int64_t parseChunkSize(std::string_view line)
{
    if (const auto size = http::chunkSize(line))
        return *size;
    throw HTTPParseError::malformed("bad chunk size");
}

} // namespace

// Both limits must not be negative: the header limit is compared as size_t, where -1 would become
// the largest value. It applies separately to the head and to a chunked body's trailers.
HTTPRequestParser::HTTPRequestParser(std::int64_t maxHeaderBytes, std::int64_t maxBodyBytes)
    : maxHeaderBytes_(maxHeaderBytes)
    , maxBodyBytes_(maxBodyBytes)
{
}

void HTTPRequestParser::append(std::string_view bytes)
{
    // Each byte is moved at most once before it is consumed, so compacting stays linear.
    if (readOffset_ > 0 && readOffset_ >= buffer_.size() / 2) {
        // Dropping the consumed prefix leaves the search offsets valid, as they count from the
        // first unread byte, but views taken from buffered() earlier are not.
        buffer_.erase(0, readOffset_);
        readOffset_ = 0;
    }
    buffer_.append(bytes);
}

// Ends the life of views into the buffer, which may be cleared here, so callers copy what they
// need first.
void HTTPRequestParser::consume(std::size_t count)
{
    readOffset_ += count;
    if (readOffset_ == buffer_.size()) {
        buffer_.clear();
        readOffset_ = 0;
    }
    lineSearchResume_ = 0;
    headSearchResume_ = 0;
}

std::size_t HTTPRequestParser::find(std::string_view pattern, std::size_t start, std::size_t& resumeAt) const
{
    auto unread = buffered();
    auto at = unread.find(pattern, std::max(start, resumeAt));
    // The last pattern.size() - 1 bytes are searched again, since a match may begin there: after
    // 10 bytes without a 4-byte pattern, the next search starts at 7.
    if (at == std::string_view::npos && unread.size() >= pattern.size())
        resumeAt = std::max(start, unread.size() - (pattern.size() - 1));
    return at;
}

std::optional<HTTPRequest> HTTPRequestParser::next()
{
    if (!pending_ && !readHead())
        return std::nullopt;

    std::string body;
    // No length means a chunked body. A request with neither length nor chunks has length 0 and
    // completes at once.
    if (!pending_->contentLength) {
        if (!readChunks())
            return std::nullopt;
        body = std::move(pending_->chunks);
    } else {
        auto length = static_cast<std::size_t>(*pending_->contentLength);
        auto unread = buffered();
        if (unread.size() < length)
            return std::nullopt;
        body.assign(unread.substr(0, length));
        consume(length);
    }

    HTTPRequest request = std::move(pending_->request);
    request.body = std::move(body);
    pending_.reset();
    continueOwed_ = false;
    return request;
}

bool HTTPRequestParser::readHead()
{
    // Empty lines before a request line are allowed and ignored.
    while (buffered().starts_with(lineBreak))
        consume(lineBreak.size());

    auto unread = buffered();
    auto end = find(headEnd, 0, headSearchResume_);
    if (end == std::string_view::npos) {
        // With a limit of 10, a 10-byte head followed by "\r\n\r" is 13 bytes, less 3, and so
        // still within it.
        if (unread.size() - patternStartAtEnd(unread, headEnd) > static_cast<std::size_t>(maxHeaderBytes_))
            throw HTTPParseError::headersTooLarge();
        return false;
    }
    if (end > static_cast<std::size_t>(maxHeaderBytes_))
        throw HTTPParseError::headersTooLarge();

    // A copy, because parseHead works on views and consume may clear the buffer beneath them.
    std::string head(unread.substr(0, end));
    consume(end + headEnd.size());
    HTTPRequest request = parseHead(head);

    std::optional<std::int64_t> contentLength = 0;
    auto transferEncoding = request.headers.find("transfer-encoding");
    auto lengthField = request.headers.find("content-length");
    if (transferEncoding != request.headers.end()) {
        if (lengthField != request.headers.end())
            throw HTTPParseError::malformed("both Content-Length and Transfer-Encoding");
        // Compared as a whole, so a list such as "gzip, chunked" is refused too.
        if (http::lowercased(transferEncoding->second) != "chunked")
            throw HTTPParseError::unsupported("Only chunked transfer encoding is supported.");
        contentLength.reset();
    } else if (lengthField != request.headers.end()) {
        contentLength = parseContentLength(lengthField->second);
        if (*contentLength > maxBodyBytes_)
            throw HTTPParseError::bodyTooLarge();
    }

    auto expect = request.headers.find("expect");
    // No interim answer is owed when the declared length is 0, since the client has no body to
    // hold back.
    continueOwed_ = expect != request.headers.end() && http::lowercased(expect->second) == "100-continue"
        && (!contentLength || *contentLength > 0);
    pending_ = Pending {std::move(request), contentLength, {}, std::nullopt};
    return true;
}

HTTPRequest HTTPRequestParser::parseHead(std::string_view head) const
{
    if (!text::isValidUTF8(head))
        throw HTTPParseError::malformed("headers are not valid UTF-8");

    auto lines = split(head, lineBreak);
    auto words = split(lines.front(), " ");
    // Two spaces in a row produce an empty extra word, so the count of three refuses them.
    if (words.size() != 3 || words[0].empty() || words[1].empty() || !words[2].starts_with("HTTP/1."))
        throw HTTPParseError::malformed("bad request line");

    HTTPRequest request;
    request.method = words[0];
    request.target = words[1];
    request.version = words[2];
    for (std::size_t i = 1; i < lines.size(); ++i) {
        auto line = lines[i];
        auto colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            throw HTTPParseError::malformed("bad header line");
        auto name = line.substr(0, colon);
        // Refuses "Host : x" as well as a folded line that starts with a space and contains a
        // colon.
        if (text::containsWhiteSpace(name))
            throw HTTPParseError::malformed("bad header name");
        auto value = text::trimWhitespace(line.substr(colon + 1));
        auto [field, inserted] = request.headers.try_emplace(http::lowercased(name), value);
        if (!inserted) {
            field->second += ", ";
            field->second += value;
        }
    }
    return request;
}

bool HTTPRequestParser::readChunks()
{
    auto& pending = *pending_;
    for (;;) {
        // A size line read by an earlier call is kept in pending.chunk. Nothing is consumed until
        // the chunk is complete, so its lineLength still counts from the first unread byte.
        if (!pending.chunk && !readChunkStart())
            return false;
        auto [lineLength, size] = *pending.chunk;
        auto unread = buffered();

        if (size == 0) {
            // The trailer section runs from the size line's break to the first empty line; its
            // fields are dropped.
            auto end = find(headEnd, lineLength, headSearchResume_);
            if (end == std::string_view::npos) {
                auto trailers = unread.substr(lineLength);
                if (trailers.size() - patternStartAtEnd(trailers, headEnd)
                    > static_cast<std::size_t>(maxHeaderBytes_))
                    throw HTTPParseError::headersTooLarge();
                return false;
            }
            if (end - lineLength > static_cast<std::size_t>(maxHeaderBytes_))
                throw HTTPParseError::headersTooLarge();
            consume(end + headEnd.size());
            return true;
        }

        auto length = static_cast<std::size_t>(size);
        auto dataStart = lineLength + lineBreak.size();
        // Waits for the data and its closing break together, so a chunk is never appended twice.
        // For "5\r\nhello\r\n" the data starts at 3 and 10 bytes are needed.
        if (unread.size() < dataStart + length + lineBreak.size())
            return false;
        pending.chunks.append(unread.substr(dataStart, length));
        if (unread.substr(dataStart + length, lineBreak.size()) != lineBreak)
            throw HTTPParseError::malformed("chunk does not end with a line break");
        consume(dataStart + length + lineBreak.size());
        pending.chunk.reset();
    }
}

bool HTTPRequestParser::readChunkStart()
{
    auto unread = buffered();
    auto lineEnd = find(lineBreak, 0, lineSearchResume_);
    if (lineEnd == std::string_view::npos) {
        if (unread.size() - patternStartAtEnd(unread, lineBreak) > maxChunkSizeLine)
            throw HTTPParseError::malformed("bad chunk size");
        return false;
    }
    if (lineEnd > maxChunkSizeLine)
        throw HTTPParseError::malformed("bad chunk size");

    auto size = parseChunkSize(unread.substr(0, lineEnd));
    // Subtracting avoids the overflow that adding a huge size could cause. With a limit of 100 and
    // 90 bytes held, a chunk of 10 passes and 11 is refused before its data arrives.
    if (size > maxBodyBytes_ - static_cast<std::int64_t>(pending_->chunks.size()))
        throw HTTPParseError::bodyTooLarge();
    pending_->chunk = ChunkStart {lineEnd, size};
    return true;
}

} // namespace vellory
