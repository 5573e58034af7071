#pragma once

#include <algorithm>

namespace vellory {

// The bounds of a value that the author or a client may set, both ends included.
template<class T> struct ClosedRange {
    T lowest;
    T highest;

    constexpr bool contains(T value) const { return lowest <= value && value <= highest; }
    constexpr T clamp(T value) const { return std::clamp(value, lowest, highest); }
};

} // namespace vellory
