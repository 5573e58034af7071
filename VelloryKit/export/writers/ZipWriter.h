#pragma once

#include "export/ExportFormat.h"
#include "model/time/Instant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

// A ZIP archive built in memory, as DOCX and EPUB files are: stored or deflated entries, in the
// order they were added, with UTF-8 names, one time stamp, and nothing ZIP64, encrypted or extra.
// An archive the format cannot hold (more than 65,535 entries, a name over 65,535 bytes, sizes or
// offsets of 4 GiB or more) is refused with ExportError::failed of the format being written,
// never written corrupt.
class ZipWriter {
public:
    // An entry ready to be added: its checksum and the bytes to store, prepared on any thread.
    // A stored entry keeps a view of the caller's data, which must live until it is added.
    struct Entry {
        std::string name;
        std::string_view data;
        std::optional<std::string> deflated;
        std::uint32_t crc32 = 0;
    };

    // Every entry is stamped with the date's time of day and calendar date in UTC, years before
    // 1980 as 1980 and after 2107 as 2107 (the limits of the format).
    ZipWriter(Instant date, ExportFormat format);

    // Deflates when compress is true and that makes the entry smaller; else the entry is stored.
    static Entry prepare(std::string name, std::string_view data, bool compress);
    // Prepares the entries on several threads; the result keeps their order.
    struct Job {
        std::string name;
        std::string_view data;
        bool compress = true;
    };
    static std::vector<Entry> prepareAll(std::vector<Job> jobs);

    void add(const Entry& entry);
    // Adds the entries in order, growing the archive once for all of them.
    void addAll(const std::vector<Entry>& entries);
    void addEntry(std::string name, std::string_view data, bool compress)
    {
        add(prepare(std::move(name), data, compress));
    }

    // The whole archive; the writer stays as it is, so finishing twice gives the same bytes.
    std::string finish() const&;
    // The whole archive, built in the writer's own buffer without a copy; the writer is spent.
    std::string finish() &&;

    // Raw DEFLATE (RFC 1951) of more than 32 bytes when it comes out shorter; else none.
    static std::optional<std::string> deflate(std::string_view data);
    static std::uint32_t crc32(std::string_view data);
    // Whether the name is plain ASCII, so its entry needs no UTF-8 flag.
    static bool isASCII(std::string_view name);

    const std::string& records() const { return records_; }
    const std::string& centralDirectory() const { return centralDirectory_; }
    std::uint16_t entryCount() const { return entryCount_; }
    std::uint16_t dosTime() const { return dosTime_; }
    std::uint16_t dosDate() const { return dosDate_; }

private:
    void appendEnd(std::string& out, std::size_t recordsSize) const;

    std::string records_;
    std::string centralDirectory_;
    std::uint16_t entryCount_ = 0;
    std::uint16_t dosTime_ = 0;
    std::uint16_t dosDate_ = 0;
    ExportFormat format_;
};

} // namespace vellory
