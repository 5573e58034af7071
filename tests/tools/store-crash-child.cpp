// store-crash-child LIBRARY ROUNDS SECONDS: kills a process that is saving the large project, again
// and again, and checks after every kill that the project file is whole and one of the versions
// saved. Run by the store's crash test; built optimised and without sanitizers so that hundreds
// of rounds fit in seconds.
//
// Each round forks a saver from this process, so the library is loaded once, not per round. The
// saver renames the project "Version N" and saves it through the store, over and over. Before
// each save it reports "S N <SHA-256 of the bytes the save will write>", and "D N" once the save
// has returned. After a random moment this process sends it SIGKILL, reaps it and checks
// Projects/<id>.json: its bytes must be those of a version that was started and not older than
// the last one finished, and no other file of the folder may end in ".json". Every 20th round,
// and the last, the file is also read as a project and compared with the original.
//
// Prints one line of figures and exits 0, or prints the first problem and exits 1.

#include "model/JSONRecordError.h"
#include "model/Project.h"
#include "model/ProjectFile.h"
#include "platform/Crypto.h"
#include "platform/ManualMainQueue.h"
#include "store/LibraryStore.h"
#include "store/ProjectStorage.h"
#include "tools/LargeProject.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

namespace {

using namespace vellory;
namespace fs = std::filesystem;

struct Problem {
    std::string message;
};

constexpr std::int64_t versionsPerRound = 1'000'000;
// One day for every save, so that saving never adds a progress record and the bytes of each
// version are known before it is written.
constexpr Instant fixedDay = instantFromSeconds(1'750'000'000);

std::string title(std::int64_t version)
{
    return "Version " + std::to_string(version);
}

void announce(int fd, const std::string& line)
{
    // Straight to the pipe: nothing may wait in a buffer when the kill comes.
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        ::_exit(3);
}

[[noreturn]] void save(LibraryStore& store, const std::string& projectID, std::int64_t firstVersion, int fd)
{
    for (auto version = firstVersion;; ++version) {
        store.mutate(projectID, std::nullopt, [&](Project& project) { project.title = title(version); });
        auto bytes = ProjectStorage::encode(*store.findProject(projectID));
        announce(fd, "S " + std::to_string(version) + " " + sha256Hex(bytes) + "\n");
        store.flushDirty();
        if (store.storageError())
            ::_exit(4);
        announce(fd, "D " + std::to_string(version) + "\n");
    }
}

// What the savers said before they died.
struct Report {
    std::map<std::string, std::int64_t> versionOfHash;
    std::int64_t lastDone = -1;
    bool diedInSave = false;
};

// Reads until the saver reports its first save, or until the pipe closes when `toEnd` is set.
void readFrom(int fd, std::string& text, bool toEnd)
{
    char buffer[4096];
    while (toEnd || text.find('\n') == std::string::npos) {
        pollfd ready {fd, POLLIN, 0};
        if (!toEnd && ::poll(&ready, 1, 5000) <= 0)
            throw Problem {"the saver did not start"};
        auto count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        text.append(buffer, static_cast<std::size_t>(count));
    }
}

void parseReport(const std::string& text, Report& report)
{
    std::istringstream lines(text);
    std::string kind, hash;
    std::int64_t version = 0;
    while (lines >> kind >> version) {
        if (kind == "S" && lines >> hash) {
            report.versionOfHash[hash] = version;
            report.diedInSave = true;
        } else if (kind == "D") {
            report.lastDone = std::max(report.lastDone, version);
            report.diedInSave = false;
        }
    }
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Problem {"cannot open " + path.string()};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void compareWithOriginal(const std::string& bytes, const Project& original)
{
    Project read;
    try {
        read = ProjectFile::read(bytes);
    } catch (const JSONRecordError& error) {
        throw Problem {"the project file does not parse: " + error.message()};
    }
    read.title = original.title;
    read.updatedAt = original.updatedAt;
    if (!(read == original))
        throw Problem {"the project file holds another project"};
}

// Returns the version the file holds.
std::int64_t check(const fs::path& library, const Project& original, const Report& report, bool readProject)
{
    auto bytes = readFile(library / "Projects" / (original.id + ".json"));
    auto found = report.versionOfHash.find(sha256Hex(bytes));
    if (found == report.versionOfHash.end())
        throw Problem {
            "the project file holds bytes that were never saved (" + std::to_string(bytes.size()) + ")"};
    if (found->second < report.lastDone)
        throw Problem {
            "the file holds " + title(found->second) + ", older than the finished " + title(report.lastDone)};
    if (readProject)
        compareWithOriginal(bytes, original);
    for (const auto& entry : fs::directory_iterator(library / "Projects")) {
        auto name = entry.path().filename().string();
        if (entry.path().extension() == ".json" && name != original.id + ".json")
            throw Problem {"a stray file appeared: " + name};
    }
    return found->second;
}

// A killed write leaves its hidden temporary behind; hundreds of them would fill the disk and slow
// every later sync.
void removeTemporaries(const fs::path& folder)
{
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".tmp")
            fs::remove(entry.path());
    }
}

void run(const fs::path& library, int rounds, std::chrono::seconds limit)
{
    ManualMainQueue queue;
    {
        // A store of its own, gone (with its writer thread) before anything is forked.
        LibraryStore seed(queue, ProjectStorage(library));
        seed.setClock([] { return fixedDay; });
        auto project = testdata::makeLargeProject();
        project.title = title(0);
        seed.addProject(project);
        seed.flushDirty();
        if (seed.loadError() || seed.storageError())
            throw Problem {"cannot set the library up"};
    }
    LibraryStore store(queue, ProjectStorage(library));
    store.setClock([] { return fixedDay; });
    if (store.projects().size() != 1)
        throw Problem {"the library must start empty"};
    const auto original = store.projects().front();
    // Counted once here, where every saver inherits the counts, instead of once per saver.
    original.wordCount();

    Report report;
    report.versionOfHash[sha256Hex(ProjectStorage::encode(original))] = 0;
    report.lastDone = 0;
    int round = 0;
    int killedInSave = 0;
    std::set<std::int64_t> found;
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (; round < rounds && std::chrono::steady_clock::now() < deadline; ++round) {
        int pipe[2];
        if (::pipe(pipe) != 0)
            throw Problem {"no pipe"};
        auto pid = ::fork();
        if (pid < 0)
            throw Problem {"cannot fork"};
        if (pid == 0) {
            ::close(pipe[0]);
            save(store, original.id, (round + 1) * versionsPerRound, pipe[1]);
        }
        ::close(pipe[1]);
        // Nothing is written before the first save begins; from then on, up to a few saves of the
        // large project, so that kills land in encoding, writing, syncing and renaming alike.
        std::string said;
        readFrom(pipe[0], said, false);
        std::this_thread::sleep_for(std::chrono::microseconds(secureRandomBelow(100'000)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        readFrom(pipe[0], said, true);
        ::close(pipe[0]);
        parseReport(said, report);
        if (!WIFSIGNALED(status))
            throw Problem {"the saver ended by itself with status " + std::to_string(WEXITSTATUS(status))};
        if (report.diedInSave)
            ++killedInSave;
        bool last = round + 1 == rounds || std::chrono::steady_clock::now() >= deadline;
        found.insert(check(library, original, report, round % 20 == 0 || last));
        removeTemporaries(library / "Projects");
    }
    std::cout << "rounds " << round << ", killed while saving " << killedInSave << ", versions found "
              << found.size() << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 0, seconds = 0;
    if (argc != 4 || std::from_chars(argv[2], argv[2] + std::strlen(argv[2]), rounds).ec != std::errc()
        || std::from_chars(argv[3], argv[3] + std::strlen(argv[3]), seconds).ec != std::errc()) {
        std::cerr << "usage: store-crash-child LIBRARY ROUNDS SECONDS\n";
        return 2;
    }
    try {
        run(argv[1], rounds, std::chrono::seconds(seconds));
    } catch (const Problem& problem) {
        std::cout << problem.message << '\n';
        return 1;
    }
    return 0;
}
