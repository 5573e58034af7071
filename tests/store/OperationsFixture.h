#pragma once

#include "model/records/Project.h"
#include "store/LibraryStore.h"
#include "store/StoreError.h"
#include "store/StoreTestSupport.h"
#include "support/PictureBytes.h"
#include "support/TreeBuilders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace storetest {

using vellory::testing::block;
using vellory::testing::section;

using vellory::testing::bytesOf;
using vellory::testing::onePixelGIF;
using vellory::testing::onePixelPNG;

CodexEntry entry(std::string id, std::string name, EntryKind kind = EntryKind::character);

// A novel with a part of two chapters, review items on one block, and three entries; a second
// project beside it holds objects of its own.
//
//   sec_part  "Part One" (part)
//     sec_one   "Crossing" (chapter): blk_hello "Hello world" (a comment, a pending suggestion),
//               blk_break (scene break), blk_brief (illustration), blk_emoji "a😀b"
//     sec_two   "Far Shore" (chapter)
//       sec_scene "Landing" (scene): blk_land "They landed."
Project operationsProject();
Project otherProject();

// One refusal of a table: what the operation was asked, and the exact message it gives.
struct Refusal {
    std::string what;
    std::function<void(LibraryStore&)> operation;
    std::string message;
};

// A library folder holding the two projects, with the window's undo manager.
class OperationsTest : public StoreTest {
protected:
    OperationsTest();

    const Project& project(std::string_view id = "prj_aaaaaaaa") const;

    // Runs the operation as one task of the main queue, as a menu command or a tool call would, so
    // that what it registers is one undo step. A StoreError is handed back, not thrown.
    template<class Operation> std::optional<StoreError> step(Operation operation)
    {
        std::optional<StoreError> failure;
        inTask([&] {
            try {
                operation(*store);
            } catch (const StoreError& error) {
                failure = error;
            }
        });
        return failure;
    }

    // Nothing waits for saving and there is nothing to undo: the state of a store that an
    // operation left alone.
    void expectUntouched(const std::vector<Project>& before) const;

    // Each refusal gives its message and leaves the store as it was.
    void expectRefusals(const std::vector<Refusal>& refusals);

    std::unique_ptr<LibraryStore> store;
};

} // namespace storetest
