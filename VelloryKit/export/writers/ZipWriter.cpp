#include "export/writers/ZipWriter.h"

#include "export/ExportError.h"
#include "export/writers/internal/ExportDate.h"
#include "platform/tasks/Parallel.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace vellory {

namespace {

constexpr std::uint64_t maximumSize = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t maximumEntries = std::numeric_limits<std::uint16_t>::max();
constexpr std::size_t maximumNameLength = std::numeric_limits<std::uint16_t>::max();
// Entries this small are stored: deflating them saves nothing worth the work.
constexpr std::size_t smallestDeflated = 33;
// zlib's fastest level: the markup of DOCX and EPUB files shrinks almost as well as at the higher
// ones, in a third of the time.
constexpr int deflateLevel = 1;

// Large entries are deflated in pieces of this size on several threads.
constexpr std::size_t pieceSize = 128 * 1024;
constexpr std::size_t windowSize = 32 * 1024;

// One piece of a raw DEFLATE stream. A piece that is not the last ends on a byte boundary without
// closing the stream, so the pieces joined are one stream.
std::optional<std::string> deflateRaw(std::string_view piece, std::string_view dictionary, bool last)
{
    z_stream stream {};
    if (deflateInit2(&stream, deflateLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    if (!dictionary.empty())
        deflateSetDictionary(
            &stream, reinterpret_cast<const Bytef*>(dictionary.data()), static_cast<uInt>(dictionary.size()));
    // Room for the worst case and the flush marker, so only the whole entry's size decides.
    std::string out(deflateBound(&stream, static_cast<uLong>(piece.size())) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    stream.avail_in = static_cast<uInt>(piece.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = ::deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    const std::size_t length = stream.total_out;
    const bool complete = last ? result == Z_STREAM_END : result == Z_OK && stream.avail_out > 0;
    deflateEnd(&stream);
    if (!complete)
        return std::nullopt;
    out.resize(length);
    return out;
}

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

namespace {

std::size_t pieceCount(std::string_view data)
{
    return (data.size() + pieceSize - 1) / pieceSize;
}

// Piece i of the data's stream, primed with the 32 KiB before it so the pieces compress almost as
// well as the whole; the pieces are fixed by size, so the bytes do not depend on the number of
// threads.
std::optional<std::string> deflatePiece(std::string_view data, std::size_t i)
{
    const std::size_t start = i * pieceSize;
    const std::size_t dictionary = std::min(start, windowSize);
    return deflateRaw(data.substr(start, pieceSize), data.substr(start - dictionary, dictionary),
        i + 1 == pieceCount(data));
}

// The pieces joined, or none when the stream is no smaller than the data.
std::optional<std::string> joinedPieces(
    std::string_view data, const std::vector<std::optional<std::string>>& pieces)
{
    std::string out;
    for (const std::optional<std::string>& piece : pieces) {
        // A stream no smaller than the data is not worth it: the entry is stored.
        if (!piece || out.size() + piece->size() >= data.size())
            return std::nullopt;
        out += *piece;
    }
    return out;
}

bool deflatable(std::string_view data)
{
    return data.size() >= smallestDeflated && data.size() <= maximumSize;
}

} // namespace

std::optional<std::string> ZipWriter::deflate(std::string_view data)
{
    if (!deflatable(data))
        return std::nullopt;
    std::vector<std::optional<std::string>> pieces(pieceCount(data));
    forEachInParallel(pieces.size(), [&](std::size_t i) { pieces[i] = deflatePiece(data, i); });
    return joinedPieces(data, pieces);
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
    // One list of work for all entries, each checksum and each piece of a stream one task, so that
    // a long entry is shared out too and no thread starts threads of its own.
    struct Task {
        std::size_t job;
        std::optional<std::size_t> piece; // none: the checksum
    };
    std::vector<Task> tasks;
    std::vector<std::vector<std::optional<std::string>>> pieces(jobs.size());
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        tasks.push_back({j, std::nullopt});
        if (jobs[j].compress && deflatable(jobs[j].data)) {
            pieces[j].resize(pieceCount(jobs[j].data));
            for (std::size_t i = 0; i < pieces[j].size(); ++i)
                tasks.push_back({j, i});
        }
    }
    std::vector<Entry> entries(jobs.size());
    forEachInParallel(tasks.size(), [&](std::size_t t) {
        const Task& task = tasks[t];
        const std::string_view data = jobs[task.job].data;
        if (task.piece)
            pieces[task.job][*task.piece] = deflatePiece(data, *task.piece);
        else
            entries[task.job].crc32 = crc32(data);
    });
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        entries[j].name = std::move(jobs[j].name);
        entries[j].data = jobs[j].data;
        if (!pieces[j].empty())
            entries[j].deflated = joinedPieces(jobs[j].data, pieces[j]);
    }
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

void ZipWriter::addAll(const std::vector<Entry>& entries)
{
    std::size_t records = records_.size();
    std::size_t directory = centralDirectory_.size();
    for (const Entry& entry : entries) {
        records += 30 + entry.name.size() + (entry.deflated ? entry.deflated->size() : entry.data.size());
        directory += 46 + entry.name.size();
    }
    // The end record follows the directory when the archive is finished in place.
    records_.reserve(records + directory + 22);
    centralDirectory_.reserve(directory);
    for (const Entry& entry : entries)
        add(entry);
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
