#pragma once

#include <cstddef>
#include <functional>

namespace vellory::writers {

// Calls work(0) … work(count − 1), spread over the calling thread and one helper thread per further
// core, and returns when all are done. The first exception thrown is rethrown here.
void forEachInParallel(std::size_t count, const std::function<void(std::size_t)>& work);

} // namespace vellory::writers
