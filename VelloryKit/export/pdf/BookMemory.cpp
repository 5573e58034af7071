#include "export/pdf/BookMemory.h"

#include "export/pdf/internal/BookJobs.h"

#include <malloc.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vellory::PDFRenderer {

namespace {

// How long no book must have been made before the memory goes back.
constexpr auto quiet = std::chrono::seconds(1);

struct Books {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    std::uint64_t changes = 0;
    bool trimWaiting = false;
};

Books& books()
{
    static auto* made = new Books; // a waiting trim may outlive the statics at exit
    return *made;
}

// Waits on a book thread for a quiet moment, then trims the heap; gives way (and the thread back)
// as soon as another book begins, whose end waits again.
void trimWhenQuiet()
{
    Books& state = books();
    {
        std::unique_lock lock(state.mutex);
        while (true) {
            const std::uint64_t seen = state.changes;
            if (!state.changed.wait_for(lock, quiet, [&] { return state.changes != seen; }))
                break;
            if (state.running > 0) {
                state.trimWaiting = false;
                return;
            }
        }
        state.trimWaiting = false;
    }
    ::malloc_trim(0);
}

} // namespace

BookMemory::BookMemory()
{
    Books& state = books();
    {
        const std::lock_guard lock(state.mutex);
        ++state.running;
        ++state.changes;
    }
    state.changed.notify_all();
}

BookMemory::~BookMemory()
{
    Books& state = books();
    bool post = false;
    {
        const std::lock_guard lock(state.mutex);
        --state.running;
        ++state.changes;
        post = state.running == 0 && !state.trimWaiting;
        state.trimWaiting = state.trimWaiting || post;
    }
    state.changed.notify_all();
    if (post)
        BookJobs::postLoose(trimWhenQuiet);
}

} // namespace vellory::PDFRenderer
