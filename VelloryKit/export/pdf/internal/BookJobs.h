#pragma once

#include <functional>
#include <memory>

namespace vellory {
class WorkerPool;
}

namespace vellory::PDFRenderer {

// Jobs of one book (setting its paragraphs, drawing its pages) on the book threads: one set of
// threads for all books set and drawn at the same priority, as many as the cores the process may
// use (at most 8), made when the first book needs them and kept for the next. Exports made one after
// another or side by side thus never start threads of their own, and the memory the threads'
// allocations keep stays with the few threads that reuse it. A job runs as soon as a thread is free
// and must never wait for another job, or books waiting for each other's jobs could hold every
// thread. Used by the thread that made it; several sets of jobs may run at once.
class BookJobs {
public:
    // On the threads of the calling thread's priority, so that an export the MCP tool workers run
    // ten steps nicer than the window draws its pages ten steps nicer too. Throws std::system_error
    // when the platform refuses the threads.
    BookJobs();
    BookJobs(const BookJobs&) = delete;
    BookJobs& operator=(const BookJobs&) = delete;
    // Waits as wait() does.
    ~BookJobs();

    void post(std::function<void()> job);
    // Drops the jobs not begun yet and waits for those under way; no job posted before runs after.
    void wait();

    // How many jobs of all books can run at once.
    static unsigned threads();
    // Runs the job on a book thread of the calling thread's priority when one is free, after the
    // jobs posted before it; no one waits for it.
    static void postLoose(std::function<void()> job);

private:
    struct State;
    WorkerPool& pool_;
    std::shared_ptr<State> state_;
};

} // namespace vellory::PDFRenderer
