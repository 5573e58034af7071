#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vellory {

// Values under 64-bit hashes in one array, found by linear probing: no allocation per value, and
// an index of a whole library is a single block of memory rather than one node per object. A
// hash of 0 is stored as 1 (the two then share a slot, as any colliding hashes do).
template<class Value> class HashedSlots {
public:
    std::size_t size() const { return size_; }

    void clear()
    {
        slots_.clear();
        size_ = 0;
    }

    // Room for `count` values without growing.
    void reserve(std::size_t count)
    {
        if (count > capacityFor(slots_.size()))
            rehash(slotsFor(count));
    }

    // The value under the hash and whether it was put there now. An existing value stays, and the
    // one given is then left as it was.
    std::pair<Value*, bool> tryEmplace(std::uint64_t hash, Value&& value)
    {
        reserve(size_ + 1);
        hash = stored(hash);
        for (std::size_t at = home(hash);; at = next(at)) {
            auto& slot = slots_[at];
            if (slot.hash == hash)
                return {&slot.value, false};
            if (slot.hash == 0) {
                slot.hash = hash;
                slot.value = std::move(value);
                ++size_;
                return {&slot.value, true};
            }
        }
    }

    // Asks for the memory of the hash's home slot ahead of a look-up or an insertion.
    void prefetch(std::uint64_t hash) const
    {
        if (!slots_.empty())
            __builtin_prefetch(&slots_[home(stored(hash))]);
    }

    Value* find(std::uint64_t hash)
    {
        return const_cast<Value*>(std::as_const(*this).find(hash));
    }
    const Value* find(std::uint64_t hash) const
    {
        if (size_ == 0)
            return nullptr;
        hash = stored(hash);
        for (std::size_t at = home(hash);; at = next(at)) {
            const auto& slot = slots_[at];
            if (slot.hash == hash)
                return &slot.value;
            if (slot.hash == 0)
                return nullptr;
        }
    }

    // Removes the value under the hash, if any. The values after it in its run move back, so that
    // every value stays reachable from its home slot without markers of removed ones.
    void erase(std::uint64_t hash)
    {
        if (size_ == 0)
            return;
        hash = stored(hash);
        std::size_t hole = home(hash);
        while (slots_[hole].hash != hash) {
            if (slots_[hole].hash == 0)
                return;
            hole = next(hole);
        }
        for (std::size_t at = next(hole); slots_[at].hash != 0; at = next(at)) {
            // A value may fill the hole when its home is not between the hole and itself.
            const std::size_t distanceFromHome = (at - home(slots_[at].hash)) & mask();
            const std::size_t distanceFromHole = (at - hole) & mask();
            if (distanceFromHome >= distanceFromHole) {
                slots_[hole] = std::move(slots_[at]);
                hole = at;
            }
        }
        slots_[hole] = Slot {};
        --size_;
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        Value value {};
    };

    static std::uint64_t stored(std::uint64_t hash) { return hash == 0 ? 1 : hash; }
    // At most seven slots in eight are used, so every probe ends at an empty slot.
    static std::size_t capacityFor(std::size_t slots) { return slots - slots / 8; }
    static std::size_t slotsFor(std::size_t count)
    {
        return std::bit_ceil(std::max<std::size_t>(16, count + count / 7 + 1));
    }
    std::size_t mask() const { return slots_.size() - 1; }
    // The hash's high bits mixed down, so that hashes differing only there spread too.
    std::size_t home(std::uint64_t hash) const
    {
        return static_cast<std::size_t>((hash * 0x9e3779b97f4a7c15ull) >> 32 ^ hash) & mask();
    }
    std::size_t next(std::size_t at) const { return (at + 1) & mask(); }

    void rehash(std::size_t slotCount)
    {
        std::vector<Slot> old = std::move(slots_);
        slots_ = std::vector<Slot>(slotCount);
        size_ = 0;
        for (auto& slot : old) {
            if (slot.hash != 0)
                tryEmplace(slot.hash, std::move(slot.value));
        }
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

} // namespace vellory
