/*
 * Reads back the bytes ZipWriter produces, field by field at the offsets the ZIP format fixes, and
 * then has unzip and zipinfo read a real archive. Entries are added in order: each puts a local
 * header and its data into records() and a matching header into centralDirectory(), and finish()
 * joins the two and appends the end record. The offsets in the directory must agree with the
 * records, so most checks compare one part with another. Export time and random bytes are fixed,
 * which makes archives comparable byte for byte.
 */
#include "export/ExportError.h"
#include "export/writers/ZipWriter.h"
#include "support/FileContents.h"
#include "support/FixedTimes.h"
#include "support/TemporaryFolder.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

namespace vellory {
namespace {

using testing::march5;

// ZIP numbers are little-endian: the bytes 50 4B read as 0x4B50. Without the casts a byte of 0x80
// or more could be sign-extended and spoil the upper bits. The caller keeps at + 1 inside the
// string.
std::uint32_t read16(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8;
}

std::uint32_t read32(const std::string& bytes, std::size_t at)
{
    return read16(bytes, at) | read16(bytes, at + 2) << 16;
}

// Noise that deflate cannot shrink, for the cases where an entry must be stored as it is.
std::string randomBytes(std::size_t count)
{
    std::mt19937 generator(7); // the same bytes on every run
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

TEST(ZipWriter, stampsTheDOSTimeAndDateOfTheExportInUTC)
{
    // The time packs hours, minutes and half seconds, so 15 seconds become 7. The year has seven
    // bits counted from 1980, so earlier and later years are held at 0 and 127 while month, day
    // and time stay. NaN falls back to midnight on 1 January 1980, since month and day have no
    // zero.
    const struct {
        double seconds;
        std::uint16_t time;
        std::uint16_t date;
    } cases[] = {
        {1'709'644'455, 27079, 22629}, // 2024-03-05 13:14:15: 13×2048 + 14×32 + 7, 44×512 + 3×32 + 5
        {170'856'000, 12 * 2048, 6 * 32 + 1}, // 1975-06-01 12:00:00: the year counts as 1980
        {5'680'281'599, 23 * 2048 + 59 * 32 + 29, 127 * 512 + 12 * 32 + 31}, // 2149-12-31 23:59:59: as 2107
        {std::numeric_limits<double>::quiet_NaN(), 0, 1 * 32 + 1},
    };
    for (const auto& c : cases) {
        const ZipWriter zip(instantFromSeconds(c.seconds), ExportFormat::epub);
        EXPECT_EQ(zip.dosTime(), c.time) << c.seconds;
        EXPECT_EQ(zip.dosDate(), c.date) << c.seconds;
    }
}

TEST(ZipWriter, deflatesOnlyWhatGetsSmaller)
{
    // Method 8 is deflate and 0 is stored. Thirty-two bytes are stored even though they would
    // shrink, and 33 are the first to be deflated; noise is stored because deflating gains
    // nothing.
    const struct {
        std::string data;
        bool compress;
        std::uint32_t method;
    } cases[] = {
        {std::string(32, 'a'), true, 0},
        {std::string(33, 'a'), true, 8},
        {std::string(33, 'a'), false, 0},
        {randomBytes(1000), true, 0},
        {"", true, 0},
    };
    for (const auto& c : cases) {
        ZipWriter zip(march5, ExportFormat::docx);
        zip.addEntry("entry", c.data, c.compress);
        const std::string& record = zip.records();
        EXPECT_EQ(read16(record, 8), c.method) << c.data.size();
        // The checksum and the size at 22 describe the data before compression; the size at 18 is
        // what the record really holds.
        EXPECT_EQ(read32(record, 14), crc32(0, reinterpret_cast<const Bytef*>(c.data.data()), c.data.size()));
        EXPECT_EQ(read32(record, 22), c.data.size());
        if (c.method == 0)
            EXPECT_EQ(read32(record, 18), c.data.size());
        else
            EXPECT_LT(read32(record, 18), c.data.size());
    }
    EXPECT_EQ(ZipWriter::crc32(""), 0u);
    // The published check value of CRC-32 for these nine digits.
    EXPECT_EQ(ZipWriter::crc32("123456789"), 0xCBF43926u);
}

TEST(ZipWriter, headersCarryFlagsOffsetsAndTheEndRecord)
{
    // An archive without entries is just the 22-byte end record, its counts, sizes and offsets all
    // zero.
    EXPECT_EQ(
        ZipWriter(march5, ExportFormat::epub).finish(), std::string("PK\x05\x06", 4) + std::string(18, '\0'));

    ZipWriter zip(march5, ExportFormat::epub);
    zip.addEntry("caf\xC3\xA9.txt", "first", false);
    zip.addEntry("word/document.xml", std::string(100, 'x'), true);
    const std::string& records = zip.records();
    const std::string& directory = zip.centralDirectory();
    // Bit 11 marks a name as UTF-8. It is set for the accented name, in both headers, and left
    // clear for the ASCII one.
    EXPECT_EQ(read16(records, 6), 0x0800u);
    EXPECT_EQ(read16(directory, 8), 0x0800u);
    // A local header has 30 fixed bytes, followed by the name and the 5 bytes of "first"; the next
    // record starts right after, at 44.
    const std::size_t second = 30 + 9 + 5; // the name is 9 bytes in UTF-8
    EXPECT_EQ(read32(records, second), 0x04034b50u);
    EXPECT_EQ(read16(records, second + 6), 0u);
    const std::size_t secondHeader = 46 + 9;
    // The field at 42 leads from the directory to the entry's local header, which is how readers
    // find it.
    EXPECT_EQ(read32(directory, secondHeader + 42), second);

    const std::string archive = zip.finish();
    // finish() on a named writer leaves it unchanged, so it can be called again; the moved-from
    // call comes last because nothing may rely on the writer afterwards.
    EXPECT_EQ(archive, zip.finish());
    const std::size_t end = archive.size() - 22;
    EXPECT_EQ(read32(archive, end), 0x06054b50u);
    EXPECT_EQ(read16(archive, end + 8), 2u);
    EXPECT_EQ(read16(archive, end + 10), 2u);
    EXPECT_EQ(read32(archive, end + 12), directory.size());
    // The directory starts where the records end, so its offset is their size.
    EXPECT_EQ(read32(archive, end + 16), records.size());
    EXPECT_EQ(ZipWriter(zip).finish(), archive);
    EXPECT_EQ(std::move(zip).finish(), archive);
}

TEST(ZipWriter, entriesPreparedOnSeveralThreadsKeepTheirOrder)
{
    std::vector<std::string> texts;
    // Lengths run from 1000 to 2443 and every third entry is stored, so entries differ in size and
    // method; one out of place would change the bytes.
    for (int i = 0; i < 40; ++i)
        texts.push_back(
            std::string(static_cast<std::size_t>(1000 + i * 37), static_cast<char>('a' + i % 26)));
    ZipWriter oneByOne(march5, ExportFormat::epub);
    std::vector<ZipWriter::Job> jobs;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        oneByOne.addEntry("t" + std::to_string(i), texts[i], i % 3 != 0);
        jobs.push_back({"t" + std::to_string(i), texts[i], i % 3 != 0});
    }
    ZipWriter together(march5, ExportFormat::epub);
    together.addAll(ZipWriter::prepareAll(std::move(jobs)));
    EXPECT_EQ(together.finish(), oneByOne.finish());
}

TEST(ZipWriter, refusesWhatTheFormatCannotHold)
{
    ZipWriter zip(march5, ExportFormat::docx);
    // Declared outside the try block so that it can still be read after the exception.
    int added = 0;
    try {
        for (; added < 70'000; ++added)
            zip.addEntry("e", "", false);
        FAIL() << "an archive of 70,000 entries was written";
    } catch (const ExportError& error) {
        EXPECT_EQ(error, ExportError::failed(ExportFormat::docx));
        EXPECT_EQ(error.message(), "The Word (.docx) file could not be written.");
    }
    // The entry count has 16 bits. The 65,536th call throws before the increment, so both counts
    // stay at 65,535 and the refused entry leaves no trace.
    EXPECT_EQ(added, 65535);
    EXPECT_EQ(zip.entryCount(), 65535);

    ZipWriter names(march5, ExportFormat::epub);
    // A name's length has 16 bits too; after the refusal the writer still accepts the longest name
    // allowed.
    EXPECT_THROW(names.addEntry(std::string(65536, 'n'), "", false), ExportError);
    names.addEntry(std::string(65535, 'n'), "", false);
    EXPECT_EQ(names.entryCount(), 1);
}

TEST(ZipWriterWithPeers, unzipListsTestsAndExtractsTheArchive)
{
    TemporaryFolder folder;
    ZipWriter zip(march5, ExportFormat::epub);
    const std::string text = "Il \xC3\xA9tait une fois, " + std::string(500, 'z');
    const std::string noise = randomBytes(5000);
    zip.addEntry("mimetype", "application/epub+zip", false);
    zip.addEntry("OEBPS/text.txt", text, true);
    zip.addEntry("OEBPS/images/noise.bin", noise, true);
    // Large enough to be deflated in several pieces that must join into one stream.
    std::string book;
    for (int i = 0; book.size() < 1'800'000; ++i)
        book += "Paragraph " + std::to_string(i) + ": the ferry left Saltmere at nine. ";
    zip.addEntry("OEBPS/book.xhtml", book, true);
    // A size below a third shows that the text was really deflated and not stored.
    EXPECT_LT(zip.records().size(), book.size() / 3);
    testing::writeFile(folder / "test.zip", zip.finish());

    const testing::ToolResult test = testing::runTool({"unzip", "-t", "test.zip"}, folder.path());
    EXPECT_EQ(test.status, 0) << test.output;
    EXPECT_NE(test.output.find("No errors detected"), std::string::npos) << test.output;
    const testing::ToolResult list = testing::runTool({"zipinfo", "-v", "test.zip"}, folder.path());
    EXPECT_EQ(list.status, 0) << list.output;
    // Times have two-second steps: 15 seconds are stored as 7 and read back as 14.
    EXPECT_NE(list.output.find("file last modified on (DOS date/time):          2024 Mar 5 13:14:14"),
        std::string::npos)
        << list.output;
    const testing::ToolResult extract
        = testing::runTool({"unzip", "-q", "test.zip", "-d", "out"}, folder.path());
    // The files read next exist only if this succeeded, hence an assertion.
    ASSERT_EQ(extract.status, 0) << extract.output;
    EXPECT_EQ(testing::readFile(folder / "out/OEBPS/text.txt"), text);
    EXPECT_EQ(testing::readFile(folder / "out/OEBPS/images/noise.bin"), noise);
    EXPECT_EQ(testing::readFile(folder / "out/OEBPS/book.xhtml"), book);
}

} // namespace
} // namespace vellory
