#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// From AddressSanitizer's runtime; g++ ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace vellory::testing {

// The bytes the program has allocated and not freed, as the allocator in use counts them.
inline std::size_t allocatedBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

} // namespace vellory::testing
