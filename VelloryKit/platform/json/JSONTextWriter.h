#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

// An object key known before writing starts (a record's field name), kept with its quotation marks
// and the separator after it in both layouts, so that writing it copies bytes and looks at none.
// The key must need no escaping.
class JSONKey {
public:
    explicit JSONKey(std::string_view key);

private:
    friend class JSONTextWriter;
    std::string pretty_;
    std::string compact_;
};

// Writes JSON text straight into one buffer as the caller walks its own values, with no tree in
// between. Object keys go out in the order given (callers give them sorted by their bytes); "/"
// and non-ASCII are written as they are, only the quotation mark, the backslash and control
// characters are escaped; integral numbers below 9e15 are written without fraction, other numbers
// in the shortest text that reads back to the same double, and a NaN or infinity as null.
//
// Pretty text breaks lines, indents two spaces per level and puts " : " after keys; empty arrays
// and objects stay "[]" and "{}".
class JSONTextWriter {
public:
    enum class Layout { compact, pretty };

    explicit JSONTextWriter(Layout layout);
    // Writes into the buffer given, emptied first; its storage is reused.
    JSONTextWriter(Layout layout, std::string buffer);

    void reserve(std::size_t bytes);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The key of the next member of the open object.
    void key(std::string_view key);
    void key(const JSONKey& key);

    // Each ill-formed UTF-8 sequence becomes U+FFFD, so that the output is always valid JSON.
    void string(std::string_view text);
    // Text known to be valid UTF-8 (read from JSON, or checked before) is not looked at again.
    void validString(std::string_view text);
    void number(double value);
    void integer(std::int64_t value);
    void boolean(bool value);
    void null();

    std::string take();

private:
    void beforeValue();
    void beforeKey();
    void newLine();
    void open(char bracket);
    void close(char bracket);
    void quoted(std::string_view text);
    // False, with nothing written, when asked to stop at a byte outside ASCII and there is one.
    bool appendEscaped(std::string_view text, bool stopOutsideASCII);
    void appendEscapedReplacingIllFormed(std::string_view text);

    // Room for `count` more bytes at the end of what is written; the caller writes them all.
    char* room(std::size_t count)
    {
        if (count > out_.size() - used_)
            grow(count);
        char* at = out_.data() + used_;
        used_ += count;
        return at;
    }
    void put(char c) { *room(1) = c; }
    void put(std::string_view bytes);
    void grow(std::size_t count);

    bool pretty_;
    // Written up to used_; the rest is room made ahead.
    std::string out_;
    std::size_t used_ = 0;
    // For each open array or object: whether it has an element or member yet.
    std::vector<bool> filled_;
    bool afterKey_ = false;
};

} // namespace vellory
