#include "export/writers/ZipWriter.h"

#include "export/ExportError.h"
#include "export/writers/internal/ExportDate.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <thread>

namespace vellory {

namespace {

constexpr std::uint64_t maximumSize = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t maximumEntries = std::numeric_limits<std::uint16_t>::max();
constexpr std::size_t maximumNameLength = std::numeric_limits<std::uint16_t>::max();
// Entries this small are stored: deflating them saves nothing worth the work.
constexpr std::size_t smallestDeflated = 33;
// zlib's speed and size balance, as the platform's own ZIP encoder uses.
constexpr int deflateLevel = 5;

void put16(std::string& out, std::uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void put32(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

} // namespace

ZipWriter::ZipWriter(Instant date, ExportFormat format)
    : format_(format)
{
    const writers::ExportDate parts = writers::ExportDate::of(date);
    const int year = std::clamp(static_cast<int>(parts.day.year()), 1980, 2107);
    dosTime_ = static_cast<std::uint16_t>(parts.time.hours().count() * 2048
        + parts.time.minutes().count() * 32 + parts.time.seconds().count() / 2);
    dosDate_ = static_cast<std::uint16_t>((year - 1980) * 512 + static_cast<unsigned>(parts.day.month()) * 32
        + static_cast<unsigned>(parts.day.day()));
}

std::optional<std::string> ZipWriter::deflate(std::string_view data)
{
    if (data.size() < smallestDeflated || data.size() > maximumSize)
        return std::nullopt;
    z_stream stream {};
    if (deflateInit2(&stream, deflateLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // As large as the data: a stream that does not fit is no smaller, and the entry is stored.
    std::string out(data.size(), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = ::deflate(&stream, Z_FINISH);
    const std::size_t length = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END || length == 0 || length >= data.size())
        return std::nullopt;
    out.resize(length);
    return out;
}

std::uint32_t ZipWriter::crc32(std::string_view data)
{
    uLong crc = ::crc32(0L, Z_NULL, 0);
    constexpr std::size_t chunk = 1u << 30;
    for (std::size_t offset = 0; offset < data.size(); offset += chunk) {
        const std::size_t count = std::min(chunk, data.size() - offset);
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(data.data() + offset), static_cast<uInt>(count));
    }
    return static_cast<std::uint32_t>(crc);
}

bool ZipWriter::isASCII(std::string_view name)
{
    return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

ZipWriter::Entry ZipWriter::prepare(std::string name, std::string_view data, bool compress)
{
    Entry entry {std::move(name), data, std::nullopt, crc32(data)};
    if (compress)
        entry.deflated = deflate(data);
    return entry;
}

std::vector<ZipWriter::Entry> ZipWriter::prepareAll(std::vector<Job> jobs)
{
    std::vector<Entry> entries(jobs.size());
    std::atomic<std::size_t> next = 0;
    std::exception_ptr failure;
    std::atomic_flag failed;
    const auto work = [&] {
        try {
            for (std::size_t i = next++; i < jobs.size(); i = next++)
                entries[i] = prepare(std::move(jobs[i].name), jobs[i].data, jobs[i].compress);
        } catch (...) {
            if (!failed.test_and_set())
                failure = std::current_exception();
        }
    };
    // The calling thread works too, beside one helper per further core.
    const std::size_t workers
        = std::min<std::size_t>(jobs.size(), std::max(1u, std::thread::hardware_concurrency()));
    {
        std::vector<std::jthread> helpers;
        for (std::size_t i = 1; i < workers; ++i)
            helpers.emplace_back(work);
        work();
    }
    if (failure)
        std::rethrow_exception(failure);
    return entries;
}

void ZipWriter::add(const Entry& entry)
{
    const std::string_view stored = entry.deflated ? std::string_view(*entry.deflated) : entry.data;
    const std::uint64_t offset = records_.size();
    const std::uint64_t recordsAfter = offset + 30 + entry.name.size() + stored.size();
    const std::uint64_t directoryAfter = centralDirectory_.size() + 46 + entry.name.size();
    if (entryCount_ == maximumEntries || entry.name.size() > maximumNameLength
        || entry.data.size() > maximumSize || recordsAfter > maximumSize || directoryAfter > maximumSize)
        throw ExportError::failed(format_);

    std::string common;
    common.reserve(26);
    put16(common, 20);
    put16(common, isASCII(entry.name) ? 0 : 0x0800);
    put16(common, entry.deflated ? 8 : 0);
    put16(common, dosTime_);
    put16(common, dosDate_);
    put32(common, entry.crc32);
    put32(common, static_cast<std::uint32_t>(stored.size()));
    put32(common, static_cast<std::uint32_t>(entry.data.size()));
    put16(common, static_cast<std::uint16_t>(entry.name.size()));
    put16(common, 0);

    put32(records_, 0x04034b50);
    records_ += common;
    records_ += entry.name;
    records_ += stored;

    put32(centralDirectory_, 0x02014b50);
    put16(centralDirectory_, 20);
    centralDirectory_ += common;
    put16(centralDirectory_, 0); // comment length
    put16(centralDirectory_, 0); // disk number
    put16(centralDirectory_, 0); // internal attributes
    put32(centralDirectory_, 0); // external attributes
    put32(centralDirectory_, static_cast<std::uint32_t>(offset));
    centralDirectory_ += entry.name;
    ++entryCount_;
}

void ZipWriter::appendEnd(std::string& out, std::size_t recordsSize) const
{
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, entryCount_);
    put16(out, entryCount_);
    put32(out, static_cast<std::uint32_t>(centralDirectory_.size()));
    put32(out, static_cast<std::uint32_t>(recordsSize));
    put16(out, 0);
}

std::string ZipWriter::finish() const&
{
    std::string out;
    out.reserve(records_.size() + centralDirectory_.size() + 22);
    out += records_;
    out += centralDirectory_;
    appendEnd(out, records_.size());
    return out;
}

std::string ZipWriter::finish() &&
{
    const std::size_t recordsSize = records_.size();
    std::string out = std::move(records_);
    out += centralDirectory_;
    appendEnd(out, recordsSize);
    return out;
}

} // namespace vellory
