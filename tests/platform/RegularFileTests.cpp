#include "platform/files/FileError.h"
#include "platform/files/RegularFile.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>

namespace vellory {
namespace {

namespace fs = std::filesystem;

// The error code of the refusal, or none when the file was read.
std::optional<int> refusalOf(const fs::path& path, std::size_t limit, FileLinks links = FileLinks::refuse)
{
    try {
        readRegularFile(path, limit, links);
        return std::nullopt;
    } catch (const FileError& error) {
        EXPECT_EQ(error.message().rfind("Could not read " + path.string() + ": ", 0), 0u) << error.message();
        return error.code().value();
    }
}

TEST(RegularFile, readsAWholeFileWithinItsLimit)
{
    TemporaryFolder folder;
    testing::writeFile(folder / "a.json", "twelve bytes");
    EXPECT_EQ(readRegularFile(folder / "a.json", 12).view(), "twelve bytes");
    testing::writeFile(folder / "empty", "");
    EXPECT_EQ(readRegularFile(folder / "empty", 0).view(), "");
}

TEST(RegularFile, refusesWhatIsNoRegularFileOfItsOwnOrTooLarge)
{
    TemporaryFolder folder;
    testing::writeFile(folder / "a.json", "twelve bytes");
    fs::create_symlink(folder / "a.json", folder / "link.json");
    fs::create_directory(folder / "folder.json");
    ASSERT_EQ(::mkfifo((folder / "pipe.json").c_str(), 0600), 0);

    const struct {
        const char* name;
        std::size_t limit;
        int code;
    } cases[] = {
        {"missing.json", 100, ENOENT},
        {"link.json", 100, ELOOP},
        {"folder.json", 100, EISDIR},
        {"pipe.json", 100, ENODEV},
        {"a.json", 11, EFBIG},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusalOf(folder / c.name, c.limit), c.code) << c.name;
    EXPECT_EQ(readRegularFile(folder / "link.json", 100, FileLinks::follow).view(), "twelve bytes");
}

TEST(RegularFile, readsBytesFollowedByZeroedPadding)
{
    TemporaryFolder folder;
    const std::string text(100'000, 'x');
    testing::writeFile(folder / "large.json", text);
    const auto bytes = readRegularFile(folder / "large.json", text.size());
    ASSERT_EQ(bytes.view(), text);
    EXPECT_EQ(std::string_view(bytes.end(), FileBytes::padding), std::string(FileBytes::padding, '\0'));
}

// Read into bytes already held, a smaller file keeps their storage, a larger one gets its own, a
// failure leaves them empty, and every read ends in zeroed padding.
TEST(RegularFile, readsFileAfterFileIntoTheSameBytes)
{
    TemporaryFolder folder;
    testing::writeFile(folder / "long.json", std::string(5'000, 'l'));
    testing::writeFile(folder / "short.json", "short");
    testing::writeFile(folder / "longer.json", std::string(9'000, 'm'));
    FileBytes bytes;
    readRegularFile(folder / "long.json", 10'000, bytes);
    const char* storage = bytes.data();
    readRegularFile(folder / "short.json", 10'000, bytes);
    EXPECT_EQ(bytes.view(), "short");
    EXPECT_EQ(bytes.data(), storage);
    EXPECT_EQ(std::string_view(bytes.end(), FileBytes::padding), std::string(FileBytes::padding, '\0'));
    readRegularFile(folder / "longer.json", 10'000, bytes);
    EXPECT_EQ(bytes.view(), std::string(9'000, 'm'));
    EXPECT_THROW(readRegularFile(folder / "missing.json", 10'000, bytes), FileError);
    EXPECT_TRUE(bytes.empty());
    readRegularFile("/proc/self/status", 1 << 20, bytes);
    EXPECT_NE(bytes.view().find("VmRSS:"), std::string_view::npos);
}

// Files under /proc report no size; they are read to their end, but never beyond the limit.
TEST(RegularFile, readsAFileThatReportsNoSizeWithinTheLimit)
{
    const auto status = readRegularFile("/proc/self/status", 1 << 20);
    EXPECT_NE(status.view().find("VmRSS:"), std::string_view::npos);
    EXPECT_EQ(refusalOf("/proc/self/status", 16), EFBIG);
}

// A link is looked at before anything is opened: a link to a pipe is refused without waiting on it.
TEST(RegularFile, refusesALinkToAPipeWithoutOpeningIt)
{
    TemporaryFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    fs::create_symlink(folder / "pipe", folder / "link.json");
    EXPECT_EQ(refusalOf(folder / "link.json", 100, FileLinks::follow), ENODEV);
    EXPECT_EQ(refusalOf(folder / "link.json", 100), ELOOP);
}

} // namespace
} // namespace vellory
