/*
 * Allocates the padding beyond the capacity, so full storage still has zeros after it: 10 bytes in
 * a capacity of 10 are followed by zeros at 10 to 73.
 */
#include "platform/files/FileBytes.h"

#include <algorithm>
#include <cstring>

namespace vellory {

FileBytes::FileBytes(std::size_t capacity)
    : storage_(std::make_unique_for_overwrite<char[]>(capacity + padding))
    , capacity_(capacity)
{
    setSize(0);
}

void FileBytes::reuseFor(std::size_t capacity)
{
    if (!storage_ || capacity_ < capacity)
        *this = FileBytes(capacity);
    else
        setSize(0);
}

void FileBytes::setSize(std::size_t size)
{
    // A larger size is cut to the capacity, which keeps the memset inside the storage.
    size_ = std::min(size, capacity_);
    if (storage_)
        std::memset(storage_.get() + size_, 0, padding);
}

} // namespace vellory
