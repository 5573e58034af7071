#include "export/pdf/internal/BookJobs.h"

#include "platform/tasks/WorkerPool.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <thread>

namespace vellory::PDFRenderer {

namespace {

// The cores the process may use: the main thread's, which a thread that holds itself to fewer
// (taskset on one thread, a test) does not change.
cpu_set_t processCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(::getpid(), sizeof cores, &cores) != 0) {
        for (unsigned cpu = 0; cpu < std::max(1u, std::thread::hardware_concurrency()); ++cpu)
            CPU_SET(cpu, &cores);
    }
    return cores;
}

unsigned threadCount()
{
    const cpu_set_t cores = processCores();
    return static_cast<unsigned>(std::clamp(CPU_COUNT(&cores), 1, 8));
}

int callersNiceness()
{
    errno = 0;
    const int niceness = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    return errno == 0 ? niceness : 0;
}

// The pool of the priority, made by a thread of its own that may run on every core of the process
// and whose threads inherit the caller's priority. Pools live as long as the process.
WorkerPool& poolForCaller()
{
    static std::mutex mutex;
    static auto* pools = new std::map<int, WorkerPool*>;
    const std::lock_guard lock(mutex);
    WorkerPool*& pool = (*pools)[callersNiceness()];
    if (pool == nullptr) {
        std::exception_ptr failure;
        std::thread([&] {
            const cpu_set_t cores = processCores();
            ::sched_setaffinity(0, sizeof cores, &cores);
            try {
                pool = new WorkerPool(threadCount(), "vellory-book");
            } catch (...) {
                failure = std::current_exception();
            }
        }).join();
        if (failure)
            std::rethrow_exception(failure);
    }
    return *pool;
}

} // namespace

struct BookJobs::State {
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
    bool closed = false;
};

BookJobs::BookJobs()
    : pool_(poolForCaller())
    , state_(std::make_shared<State>())
{
}

BookJobs::~BookJobs()
{
    wait();
}

void BookJobs::post(std::function<void()> job)
{
    pool_.post([state = state_, job = std::move(job)] {
        {
            const std::lock_guard lock(state->mutex);
            if (state->closed)
                return;
            ++state->running;
        }
        struct Ended {
            State& state;
            ~Ended()
            {
                const std::lock_guard lock(state.mutex);
                --state.running;
                state.idle.notify_all();
            }
        } ended {*state};
        job();
    });
}

void BookJobs::wait()
{
    std::unique_lock lock(state_->mutex);
    state_->closed = true;
    state_->idle.wait(lock, [&] { return state_->running == 0; });
}

void BookJobs::postLoose(std::function<void()> job)
{
    poolForCaller().post(std::move(job));
}

unsigned BookJobs::threads()
{
    static const unsigned count = threadCount();
    return count;
}

} // namespace vellory::PDFRenderer
