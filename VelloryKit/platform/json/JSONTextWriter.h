#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    // Each followed by room enough to be copied a block of sixteen bytes at a time.
    std::string pretty_;
    std::string compact_;
    std::size_t prettySize_ = 0;
    std::size_t compactSize_ = 0;
};

// Writes JSON text straight into one buffer as the caller walks its own values, with no tree in
// between. Object keys go out in the order given (callers give them sorted by their bytes); "/"
// and non-ASCII are written as they are, only the quotation mark, the backslash and control
// characters are escaped; integral numbers below 9e15 are written without fraction, other numbers
// in the shortest text that reads back to the same double, and a NaN or infinity as null.
//
// Pretty text breaks lines, indents two spaces per level and puts " : " after keys; empty arrays
// and objects stay "[]" and "{}".
//
// What every value and key does (a comma, a line break and its indentation, a known key) is
// written here in the header, so that a record's writer copies those bytes in place.
class JSONTextWriter {
public:
    enum class Layout { compact, pretty };

    explicit JSONTextWriter(Layout layout);
    // Writes into the buffer given, emptied first; its storage is reused.
    JSONTextWriter(Layout layout, std::string buffer);

    void reserve(std::size_t bytes);

    [[gnu::always_inline]] void beginObject() { open('{'); }
    [[gnu::always_inline]] void endObject() { close('}'); }
    [[gnu::always_inline]] void beginArray() { open('['); }
    [[gnu::always_inline]] void endArray() { close(']'); }
    // The key of the next member of the open object.
    void key(std::string_view key);
    [[gnu::always_inline]] void key(const JSONKey& key)
    {
        const std::size_t size = pretty_ ? key.prettySize_ : key.compactSize_;
        char* at = beforeKey(size);
        copyBlocks(at, (pretty_ ? key.pretty_ : key.compact_).data(), size);
    }

    // Each ill-formed UTF-8 sequence becomes U+FFFD, so that the output is always valid JSON.
    void string(std::string_view text);
    // Text known to be valid UTF-8 (read from JSON, or checked before) is not looked at again.
    void validString(std::string_view text)
    {
        beforeValue();
        appendQuoted(text);
    }
    void number(double value);
    void integer(std::int64_t value);
    void boolean(bool value) { putValue(value ? std::string_view("true") : std::string_view("false")); }
    void null() { putValue("null"); }

    std::string take();

private:
    // Short pieces are copied a block of sixteen bytes at a time, from sources padded for it, into
    // room that `room` always leaves beyond what it hands out.
    static constexpr std::size_t block = 16;
    [[gnu::always_inline]] static void copyBlocks(char* to, const char* from, std::size_t count)
    {
        for (std::size_t at = 0; at < count; at += block)
            std::memcpy(to + at, from + at, block);
    }

    // A line break and the indentation of the deepest lines written with one copy.
    static constexpr std::size_t indentedAtOnce = 128;
    static constexpr auto lineBreak = [] {
        std::array<char, 1 + indentedAtOnce + block> bytes {};
        bytes.fill(' ');
        bytes[0] = '\n';
        return bytes;
    }();

    // Room for the comma, line break and indentation that come before the next element or member,
    // those bytes written, and then room for `count` bytes more, whose place is returned.
    [[gnu::always_inline]] char* separated(std::size_t count)
    {
        char& filled = filled_[depth_ - 1];
        const bool comma = filled;
        filled = true;
        const std::size_t indent = pretty_ ? 2 * depth_ : 0;
        if (indent > indentedAtOnce)
            return separatedDeep(comma, count);
        const std::size_t breakBytes = pretty_ ? 1 + indent : 0;
        char* at = room(comma + breakBytes + count);
        *at = ',';
        at += comma;
        copyBlocks(at, lineBreak.data(), breakBytes);
        return at + breakBytes;
    }
    char* separatedDeep(bool comma, std::size_t count);
    [[gnu::always_inline]] char* beforeKey(std::size_t count)
    {
        afterKey_ = true;
        return separated(count);
    }
    // Room for a value of `count` bytes, after what separates it from the one before.
    [[gnu::always_inline]] char* valueRoom(std::size_t count)
    {
        if (afterKey_) {
            afterKey_ = false;
            return room(count);
        }
        if (depth_ == 0)
            return room(count);
        return separated(count);
    }
    void beforeValue() { valueRoom(0); }
    [[gnu::always_inline]] void open(char bracket)
    {
        *valueRoom(1) = bracket;
        if (depth_ == filled_.size())
            filled_.push_back(false);
        else
            filled_[depth_] = false;
        ++depth_;
    }
    [[gnu::always_inline]] void close(char bracket)
    {
        const bool filled = filled_[--depth_];
        const std::size_t indent = 2 * depth_;
        if (filled && pretty_ && indent <= indentedAtOnce) {
            char* at = room(indent + 2);
            copyBlocks(at, lineBreak.data(), indent + 1);
            at[indent + 1] = bracket;
            return;
        }
        if (filled)
            newLine();
        put(bracket);
    }
    void newLine();
    // The text between quotation marks, escaped; `quoted` first makes sure that it is UTF-8.
    void appendQuoted(std::string_view text);
    void quoted(std::string_view text);
    // False, with nothing written, when asked to stop at a byte outside ASCII and there is one.
    bool appendEscaped(std::string_view text, bool stopOutsideASCII);
    void appendEscapedReplacingIllFormed(std::string_view text);

    // Room for `count` more bytes at the end of what is written; the caller writes them all, and may
    // write up to a block more than that, which the next piece overwrites.
    [[gnu::always_inline]] char* room(std::size_t count)
    {
        if (count + block > out_.size() - used_)
            grow(count + block);
        char* at = out_.data() + used_;
        used_ += count;
        return at;
    }
    void put(char c) { *room(1) = c; }
    void put(std::string_view bytes) { std::memcpy(room(bytes.size()), bytes.data(), bytes.size()); }
    void putValue(std::string_view bytes)
    {
        char* at = valueRoom(bytes.size());
        std::memcpy(at, bytes.data(), bytes.size());
    }
    void grow(std::size_t count);

    bool pretty_;
    // Written up to used_; the rest is room made ahead.
    std::string out_;
    std::size_t used_ = 0;
    // For each open array or object, the first depth_ of these: whether it has an element or member
    // yet.
    std::vector<char> filled_;
    std::size_t depth_ = 0;
    bool afterKey_ = false;
};

} // namespace vellory
