#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace vellory {

// A new picture folder filled beside the one it replaces, in a hidden folder of its own, and put in
// its place as a whole once complete: a reader never sees half the new pictures mixed with old
// ones, and an export that fails or is stopped leaves the old folder as it was and nothing else.
class PictureFolderDraft {
public:
    // Makes the hidden draft beside `folder`, and any missing folders above it. Throws FileError.
    explicit PictureFolderDraft(std::filesystem::path folder);
    // Unless committed: removes the draft, and the folders made for it where they are still empty.
    ~PictureFolderDraft();
    PictureFolderDraft(const PictureFolderDraft&) = delete;
    PictureFolderDraft& operator=(const PictureFolderDraft&) = delete;

    // Writes one picture into the draft under its export name. Throws FileError.
    void add(std::string_view name, std::string_view bytes);
    // Puts the draft in the folder's place and removes the old folder. Only a real folder is
    // replaced: anything else under that name is refused with FileError, and the draft stays
    // uncommitted.
    void commit();

private:
    void rollBack();

    std::filesystem::path folder_;
    std::filesystem::path draft_;
    std::vector<std::filesystem::path> madeFolders_; // the deepest last
    bool committed_ = false;
};

} // namespace vellory
