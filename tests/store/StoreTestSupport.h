#pragma once

#include "model/records/IDGen.h"
#include "model/records/Project.h"
#include "platform/tasks/ManualMainQueue.h"
#include "platform/Subscription.h"
#include "store/LibraryStore.h"
#include "store/StoreChange.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace storetest {

using namespace vellory;
using namespace std::chrono_literals;

// A chapter with two paragraphs of five words each.
inline Project makeProject(std::string title = "The Night Ferry", std::string id = IDGen::make("prj"))
{
    Project project;
    project.id = std::move(id);
    project.title = std::move(title);
    project.createdAt = instantFromSeconds(1'714'566'896.789);
    project.updatedAt = project.createdAt;
    Section chapter {.id = "sec_aaaaaaaa", .title = "Crossing", .kind = SectionKind::chapter};
    chapter.blocks.push_back(Block {.id = "blk_aaaaaaaa", .text = "The ferry left at dawn."});
    chapter.blocks.push_back(Block {.id = "blk_bbbbbbbb", .text = "Nobody saw her board it."});
    project.sections.push_back(chapter);
    return project;
}

using vellory::testing::modeOf;
using vellory::testing::readFile;
using vellory::testing::writeFile;

// Tells whether a file was replaced since it was watched: an atomic write puts a new file in
// place. The watched file is held open, so its inode number cannot be handed to the new one.
class FileWatch {
public:
    explicit FileWatch(const std::filesystem::path& path)
        : path_(path)
        , fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        struct stat status { };
        ::fstat(fd_, &status);
        inode_ = status.st_ino;
    }
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;
    ~FileWatch() { ::close(fd_); }

    bool replaced() const
    {
        struct stat status { };
        return ::stat(path_.c_str(), &status) != 0 || status.st_ino != inode_;
    }

private:
    std::filesystem::path path_;
    int fd_;
    ino_t inode_ = 0;
};

// Every notice a store sends, in order.
class ChangeRecorder {
public:
    explicit ChangeRecorder(LibraryStore& store)
        : subscription_(store.subscribe([this](const StoreChange& change) { changes.push_back(change); }))
    {
    }

    std::vector<StoreChange> changes;

private:
    Subscription subscription_;
};

// A library folder of its own, a fake-clock main queue and the window's undo manager.
class StoreTest : public ::testing::Test {
protected:
    std::filesystem::path projectFile(const std::string& id) const
    {
        return folder / "Projects" / (id + ".json");
    }

    // Runs the function as one task of the main queue, as a menu command or a request would, so
    // that what it registers is one undo step.
    template<typename Function> void inTask(Function function)
    {
        queue.post(function);
        queue.runPending();
    }

    // Runs the queue until the writes handed to the writer have been answered.
    void waitForWrites(LibraryStore& store)
    {
        ASSERT_TRUE(queue.runUntil([&] { return !store.hasUnsavedChanges(); }, 20s));
    }

    TemporaryFolder folder;
    ManualMainQueue queue;
    std::shared_ptr<UndoManager> undo = std::make_shared<UndoManager>(queue);
};

} // namespace storetest
