#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace vellory {

// The bytes of a file, read once into storage of their size and followed by `padding` bytes that
// are no part of them, so that a parser that reads whole blocks at a time (the JSON parser) can
// read them where they are. Moves, never copies.
class FileBytes {
public:
    static constexpr std::size_t padding = 64;

    FileBytes() = default;
    // Room for `capacity` bytes, none of them written yet.
    explicit FileBytes(std::size_t capacity);

    const char* data() const { return storage_ ? storage_.get() : noBytes; }
    char* writableData() { return storage_.get(); }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    const char* begin() const { return data(); }
    const char* end() const { return data() + size_; }

    std::string_view view() const { return {data(), size_}; }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }

    // Empties the bytes and makes room for at least `capacity`, keeping the storage when it is large
    // enough: a reader that reads file after file then writes into memory it already has.
    void reuseFor(std::size_t capacity);

    // Takes the first `size` bytes written (at most the capacity) as the contents and clears the
    // padding after them.
    void setSize(std::size_t size);

    friend bool operator==(const FileBytes& a, std::string_view b) { return a.view() == b; }

private:
    static constexpr char noBytes[padding] = {};

    std::unique_ptr<char[]> storage_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace vellory
