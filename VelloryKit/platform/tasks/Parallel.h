#pragma once

#include <cstddef>
#include <functional>

namespace vellory {

// The cores this process may run on (its CPU affinity, as taskset sets it), at least one.
unsigned usableCores();

// Calls work(0) … work(count − 1), spread over the calling thread and helper threads (`threads` in
// all, the caller's included; 0: one per core), and returns when all are done. The first exception
// thrown is rethrown here; no part is started after it.
void forEachInParallel(std::size_t count, const std::function<void(std::size_t)>& work, unsigned threads = 0);

} // namespace vellory
