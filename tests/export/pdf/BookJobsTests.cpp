#include "export/pdf/MixedScripts.h"
#include "export/pdf/PDFRenderer.h"
#include "export/pdf/PDFTestSupport.h"
#include "export/pdf/internal/BookJobs.h"
#include "support/AllocatedBytes.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;
using namespace vellory;
using namespace vellory::PDFRenderer;
using namespace vellory::pdftesting;
using vellory::testing::allocatedBytes;

namespace {

// The process's threads: each one's name and niceness.
std::vector<std::pair<std::string, int>> threadsNow()
{
    std::vector<std::pair<std::string, int>> threads;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        std::string stat;
        std::getline(std::ifstream(task.path() / "stat"), stat);
        // After the name in brackets: state, then fields 4 to 19 of which the last is the niceness.
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string field;
        for (int i = 3; i <= 19 && fields >> field; ++i) { }
        threads.emplace_back(name, std::stoi(field));
    }
    return threads;
}

// The book threads at the calling thread's priority.
long bookThreads()
{
    const int niceness = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    const auto threads = threadsNow();
    return std::count(threads.begin(), threads.end(), std::pair<std::string, int> {"vellory-book", niceness});
}

// A chapter long enough to be set on several threads and drawn in parts, in several scripts.
ExportDocument mixedChapter()
{
    std::vector<ExportDocument::Item> items {sectionStart("sec_jobs", "Jobs")};
    for (int p = 0; p < 200; ++p)
        items.push_back(paragraph(mixedSentences[static_cast<std::size_t>(p) % mixedSentences.size()]
            + " The keeper climbed the stair at dusk and the lamp burned on through the night."));
    items.push_back(sectionEnd());
    return bookOf(std::move(items));
}

} // namespace

// Jobs run on the book threads, never more at once than there are; waiting drops the jobs not
// begun and returns once those under way are done, and none runs after it.
TEST(BookJobs, runAtMostAsManyAtOnceAsThereAreThreadsAndWaitingDropsThoseNotBegun)
{
    std::atomic<int> running = 0;
    std::atomic<int> most = 0;
    std::atomic<int> ran = 0;
    const int posted = static_cast<int>(4 * BookJobs::threads());
    {
        BookJobs jobs;
        for (int j = 0; j < posted; ++j) {
            jobs.post([&] {
                const int now = ++running;
                for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) { }
                std::this_thread::sleep_for(50ms);
                --running;
                ++ran;
            });
        }
        std::this_thread::sleep_for(75ms);
        jobs.wait();
        EXPECT_EQ(running, 0);
    }
    const int afterWaiting = ran;
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(ran, afterWaiting) << "a job ran after the wait";
    EXPECT_LT(afterWaiting, posted);
    EXPECT_GE(afterWaiting, 1);
    EXPECT_LE(most, static_cast<int>(BookJobs::threads()));
    EXPECT_LE(bookThreads(), static_cast<long>(BookJobs::threads()));
}

// A book set from a thread that gives way to others (as the MCP tool workers do) is set and drawn on
// threads that give way as much.
TEST(BookJobs, runAtTheirCallersPriority)
{
    int callers = 0;
    int jobs = 0;
    std::thread([&] {
        const auto self = static_cast<id_t>(::gettid());
        ::setpriority(PRIO_PROCESS, self, std::min(19, ::getpriority(PRIO_PROCESS, self) + 7));
        callers = ::getpriority(PRIO_PROCESS, self);
        BookJobs set;
        set.post([&] { jobs = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); });
        std::this_thread::sleep_for(100ms);
        set.wait();
    }).join();
    EXPECT_EQ(jobs, callers);
}

// Books exported one after another and side by side are set and drawn on the same few threads, and
// twenty of them leave nothing behind: no memory unreachable (LeakSanitizer, in the sanitized
// build) and no more held than the caches every thread keeps, which vary by a megabyte or two with
// the order the threads happened to free things in.
TEST(BookJobs, exportsShareTheBookThreadsAndKeepNoMemory)
{
    const ExportDocument document = mixedChapter();
    const ExportOptions options = bookPDFOptions();
    const PageSetup setup = a5Setup(false);
    // Four books at a time: three beside the test's own.
    const auto exportRound = [&] {
        std::vector<std::future<std::size_t>> side;
        for (int k = 0; k < 3; ++k)
            side.push_back(std::async(
                std::launch::async, [&] { return render(document, options, setup).bytes.size(); }));
        EXPECT_GT(render(document, options, setup).bytes.size(), 10'000u);
        for (auto& book : side)
            EXPECT_GT(book.get(), 10'000u);
        EXPECT_LE(bookThreads(), static_cast<long>(BookJobs::threads()));
    };
    // The first round fills the caches every thread keeps (fonts, the allocator's).
    exportRound();
    const std::size_t threadsBefore = threadsNow().size();
    const std::size_t before = allocatedBytes();
    constexpr int rounds = 5;
    for (int round = 0; round < rounds; ++round)
        exportRound();
    EXPECT_LE(threadsNow().size(), threadsBefore) << "exports left threads of their own";

    // The last books' text goes on a book thread after they are written. Were each book's set
    // text or pages kept, it would be tens of megabytes.
    constexpr std::size_t slack = 4 * 1024 * 1024;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::size_t after = allocatedBytes();
    while (after > before + slack && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
        after = allocatedBytes();
    }
    EXPECT_LE(after, before + slack) << "kept " << (after - before) / (4 * rounds) << " bytes an export";
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "memory was leaked (see the report above)";
#endif
}
