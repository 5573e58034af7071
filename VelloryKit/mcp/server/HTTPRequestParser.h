#pragma once

#include "mcp/server/HTTPRequest.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellory {

// Reads HTTP/1.1 requests from the bytes of one connection, incrementally: bytes are appended
// as they arrive and `next` returns each request once it is complete. Whatever way the bytes are
// split, the same requests (or the same error) come out. Throws HTTPParseError; after an error
// the parser is not used again.
class HTTPRequestParser {
public:
    // The limits a connection of the MCP server uses.
    static constexpr std::int64_t connectionMaxHeaderBytes = 32768;
    static constexpr std::int64_t connectionMaxBodyBytes = 4194304;

    HTTPRequestParser(std::int64_t maxHeaderBytes, std::int64_t maxBodyBytes);

    void append(std::string_view bytes);

    // The next complete request, or nothing while more bytes are needed. Consumes exactly the
    // bytes of the request returned, so a pipelined request stays buffered.
    std::optional<HTTPRequest> next();

    // Set when the head just read asked for "100-continue" and a body is still to come; the
    // connection answers it once and clears it.
    bool continueOwed() const { return continueOwed_; }
    void clearContinueOwed() { continueOwed_ = false; }

    // A request's head is read and its body is still arriving.
    bool readingBody() const { return pending_.has_value(); }

    // Received bytes not yet consumed.
    std::string_view buffered() const { return std::string_view(buffer_).substr(readOffset_); }

private:
    // A chunk whose size line is read and whose data (or, for the last chunk, trailer section)
    // is still arriving; kept so that the line is not read again for every byte that comes.
    struct ChunkStart {
        std::size_t lineLength;
        std::int64_t size;
    };
    struct Pending {
        HTTPRequest request;
        std::optional<std::int64_t> contentLength; // absent: the body is chunked
        std::string chunks;
        std::optional<ChunkStart> chunk;
    };

    bool readHead();
    bool readChunks();
    bool readChunkStart();
    HTTPRequest parseHead(std::string_view head) const;

    // Finds the pattern in the unread bytes from `start` (relative to them), resuming where the
    // last failed search of the same pattern stopped, so bytes arriving one at a time are not
    // rescanned.
    std::size_t find(std::string_view pattern, std::size_t start, std::size_t& resumeAt) const;
    void consume(std::size_t count);

    std::int64_t maxHeaderBytes_;
    std::int64_t maxBodyBytes_;
    // Consumed bytes are skipped by an offset and dropped only in bulk, so that consuming is
    // linear in the bytes received whatever their split.
    std::string buffer_;
    std::size_t readOffset_ = 0;
    std::size_t lineSearchResume_ = 0;
    std::size_t headSearchResume_ = 0;
    std::optional<Pending> pending_;
    bool continueOwed_ = false;
};

} // namespace vellory
