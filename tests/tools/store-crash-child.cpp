// store-crash-child LIBRARY ROUNDS SECONDS: kills a process that is saving the large project, again
// and again, and checks after every kill that the project file is whole and one of the versions
// saved. Run by the store's crash test; built optimised and without sanitizers so that hundreds
// of rounds fit in seconds.
//
// Each round forks a saver from this process, which opens the library afresh, as an application
// started after a crash would. The saver renames the project "Version N" and saves it through the store, over
// and over. After each rename it reports "S N <updatedAt>", and "D N" once the save has returned. At a random
// moment within about two saves this process sends it SIGKILL, reaps it and checks Projects/<id>.json: its
// bytes must be exactly those of a version that was started (the original with that title and time stamp, as
// the store encodes it) and not older than the last one finished, and no other file of the folder may end in
// ".json". Every 20th round, and the last, the file is also read back as a project.
//
// Prints one line of figures and exits 0, or prints the first problem and exits 1.

#include "model/file/JSONRecordError.h"
#include "model/records/Project.h"
#include "model/file/ProjectFile.h"
#include "platform/Crypto.h"
#include "platform/tasks/ManualMainQueue.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"
#include "store/ProjectStorage.h"
#include "support/LargeProject.h"
#include "support/ProjectEdits.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
using Clock = std::chrono::steady_clock;

struct Problem {
    std::string message;
};

constexpr std::int64_t versionsPerRound = 1'000'000;
// One day for every save, so that saving never adds a progress record and each version's bytes
// follow from its title and time stamp alone.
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
        editProject(store, projectID, std::nullopt, [&](Project& project) { project.title = title(version); });
        char stamp[32];
        auto end = std::to_chars(
            stamp, stamp + sizeof stamp, store.projects().front().updatedAt.time_since_epoch().count())
                       .ptr;
        announce(fd, "S " + std::to_string(version) + " " + std::string(stamp, end) + "\n");
        store.flushDirty();
        if (store.storageError())
            ::_exit(4);
        announce(fd, "D " + std::to_string(version) + "\n");
    }
}

// What the savers said before they died.
struct Report {
    std::map<std::int64_t, Instant> startedAt;
    std::int64_t lastDone = -1;
    bool diedInSave = false;
};

// Reads until `lines` lines arrived, or until the pipe closes.
void readFrom(int fd, std::string& text, std::size_t lines = SIZE_MAX)
{
    char buffer[4096];
    while (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) < lines) {
        pollfd ready {fd, POLLIN, 0};
        if (lines != SIZE_MAX && ::poll(&ready, 1, 10'000) <= 0)
            throw Problem {"the saver stopped talking"};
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
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string kind, stamp;
        std::int64_t version = 0;
        fields >> kind >> version;
        if (kind == "S" && fields >> stamp) {
            double seconds = 0;
            std::from_chars(stamp.data(), stamp.data() + stamp.size(), seconds);
            report.startedAt[version] = instantFromSeconds(seconds);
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

class Checker {
public:
    Checker(fs::path library, Project original)
        : library_(std::move(library))
        , original_(std::move(original))
    {
        hashes_[sha256Hex(ProjectStorage::encode(original_))] = 0;
    }

    // Returns the version the file holds.
    std::int64_t check(const Report& report, bool readBack)
    {
        auto bytes = readFile(library_ / "Projects" / (original_.id + ".json"));
        auto version = versionOf(sha256Hex(bytes), report);
        if (version < report.lastDone)
            throw Problem {
                "the file holds " + title(version) + ", older than the finished " + title(report.lastDone)};
        if (readBack)
            readProject(bytes, version);
        for (const auto& entry : fs::directory_iterator(library_ / "Projects")) {
            auto name = entry.path().filename().string();
            if (entry.path().extension() == ".json" && name != original_.id + ".json")
                throw Problem {"a stray file appeared: " + name};
        }
        return version;
    }

private:
    std::int64_t versionOf(const std::string& hash, const Report& report)
    {
        if (auto known = hashes_.find(hash); known != hashes_.end())
            return known->second;
        // Newest first: the file nearly always holds one of the last two versions.
        for (auto started = report.startedAt.rbegin(); started != report.startedAt.rend(); ++started) {
            if (started->first < report.lastDone)
                break;
            auto& known = encoded_[started->first];
            if (known.empty()) {
                known = sha256Hex(ProjectStorage::encode(versionProject(started->first, started->second)));
                hashes_[known] = started->first;
            }
            if (known == hash)
                return started->first;
        }
        throw Problem {"the project file holds bytes of no version that was saved"};
    }

    Project versionProject(std::int64_t version, Instant updatedAt) const
    {
        auto project = original_;
        project.title = title(version);
        project.updatedAt = updatedAt;
        return project;
    }

    void readProject(const std::string& bytes, std::int64_t version) const
    {
        Project read;
        try {
            read = ProjectFile::read(bytes);
        } catch (const JSONRecordError& error) {
            throw Problem {"the project file does not parse: " + error.message()};
        }
        read.updatedAt = original_.updatedAt;
        if (!(read == versionProject(version, original_.updatedAt)))
            throw Problem {"the project file reads back as another project"};
    }

    fs::path library_;
    Project original_;
    std::map<std::string, std::int64_t> hashes_;
    std::map<std::int64_t, std::string> encoded_;
};

// A killed write leaves its hidden temporary behind; hundreds of them would fill the disk and slow
// every later sync.
void removeTemporaries(const fs::path& folder)
{
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".tmp")
            fs::remove(entry.path());
    }
}

struct Saver {
    pid_t pid;
    int output;
};

Saver startSaver(const fs::path& library, const std::string& projectID, std::int64_t firstVersion)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        throw Problem {"no pipe"};
    auto pid = ::fork();
    if (pid < 0)
        throw Problem {"cannot fork"};
    if (pid == 0) {
        ::close(pipe[0]);
        // As an application started after a crash would, the saver opens the library afresh: a save
        // replaces only the file the store opened, which a killed saver may have replaced.
        ManualMainQueue queue;
        LibraryStore store(queue, ProjectStorage(library));
        store.setClock([] { return fixedDay; });
        save(store, projectID, firstVersion, pipe[1]);
    }
    ::close(pipe[1]);
    return {pid, pipe[0]};
}

// Kills the saver and returns everything it said.
std::string stop(const Saver& saver, std::string said)
{
    ::kill(saver.pid, SIGKILL);
    int status = 0;
    ::waitpid(saver.pid, &status, 0);
    readFrom(saver.output, said);
    ::close(saver.output);
    if (!WIFSIGNALED(status))
        throw Problem {"the saver ended by itself with status " + std::to_string(WEXITSTATUS(status))};
    return said;
}

void run(const fs::path& library, int rounds, std::chrono::seconds limit)
{
    auto deadline = Clock::now() + limit;
    ManualMainQueue queue;
    {
        // A store of its own, gone (with its writer thread) before anything is forked.
        LibraryStore seed(queue, ProjectStorage(library));
        seed.setClock([] { return fixedDay; });
        auto project = testdata::makeLargeProject();
        project.title = title(0);
        seed.library().add(project);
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
    Checker checker(library, original);
    Report report;
    report.lastDone = 0;

    // How long the first save of a freshly forked saver takes here: kills land within twice that.
    std::int64_t version = 0;
    auto calibration = startSaver(library, original.id, version += versionsPerRound);
    std::string said;
    readFrom(calibration.output, said, 1);
    auto started = Clock::now();
    readFrom(calibration.output, said, 2);
    auto window = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started) * 2;
    parseReport(stop(calibration, said), report);
    checker.check(report, true);

    int round = 0;
    int killedInSave = 0;
    std::set<std::int64_t> found;
    for (; round < rounds && Clock::now() < deadline; ++round) {
        auto saver = startSaver(library, original.id, version += versionsPerRound);
        // Nothing is written before the first save begins.
        std::string said;
        readFrom(saver.output, said, 1);
        std::this_thread::sleep_for(std::chrono::microseconds(secureRandomBelow(window.count() + 1)));
        parseReport(stop(saver, said), report);
        if (report.diedInSave)
            ++killedInSave;
        bool last = round + 1 == rounds || Clock::now() >= deadline;
        found.insert(checker.check(report, round % 20 == 0 || last));
        removeTemporaries(library / "Projects");
    }
    std::cout << "rounds " << round << ", killed while saving " << killedInSave << ", versions found "
              << found.size() << ", kill window " << window.count() / 1000 << " ms\n";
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
