// The system's time-zone database: TZif files (RFC 8536), versions 1 to 4.

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/detail/local_time_detail.h"

namespace platform::detail {

namespace {

// Real zone files are a few kilobytes; anything much larger is not one.
constexpr long MaxTzifBytes = 1 << 20;
// Seconds east of UTC, both ends allowed: one second short of 25 hours west and of 26 hours east.
// The bound also keeps the negated offset in readBlock within an int.
constexpr std::int64_t MinUtOffset = -89999, MaxUtOffset = 93599;

// A cursor over bytes it only borrows, so the vector must outlive it. byte, bigEndian and skip
// check nothing; callers ask has first, once for a whole header or block.
class Reader {
  public:
    explicit Reader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}

    bool has(std::size_t n) const { return pos_ + n <= bytes_.size(); }
    std::size_t pos() const { return pos_; }
    void skip(std::size_t n) { pos_ += n; }
    unsigned char byte() { return bytes_[pos_++]; }

    // Four-byte values are sign-extended through int32_t: FF FF FF FF gives -1, not 4294967295.
    // Eight-byte values already fill all 64 bits.
    std::int64_t bigEndian(int width) {
        std::uint64_t value = 0;
        for (int i = 0; i < width; ++i)
            value = value << 8 | byte();
        if (width == 4)
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        return static_cast<std::int64_t>(value);
    }

  private:
    const std::vector<unsigned char>& bytes_;
    std::size_t pos_ = 0;
};

struct Header {
    int version = 0;
    std::size_t isutcnt = 0, isstdcnt = 0, leapcnt = 0, timecnt = 0, typecnt = 0, charcnt = 0;
};

// Consumes exactly 44 bytes on success: 4 of magic, 1 of version, 15 skipped and six 4-byte
// counts.
std::optional<Header> readHeader(Reader& r) {
    if (!r.has(44))
        return std::nullopt;
    const char magic[4] = {'T', 'Z', 'i', 'f'};
    for (char m : magic)
        if (r.byte() != static_cast<unsigned char>(m))
            return std::nullopt;
    Header h;
    unsigned char version = r.byte();
    // The version is a zero byte for 1 and an ASCII digit after that, so '2' gives 2.
    h.version = version == 0 ? 1 : version - '0';
    if (h.version < 1 || h.version > 4)
        return std::nullopt;
    r.skip(15);
    // The order is that of the counts in the file, not free to change.
    std::array<std::size_t*, 6> counts = {&h.isutcnt, &h.isstdcnt, &h.leapcnt,
                                          &h.timecnt, &h.typecnt,  &h.charcnt};
    for (auto* count : counts) {
        std::int64_t value = r.bigEndian(4);
        // A count with its top bit set reads as negative and would turn into a huge size_t.
        if (value < 0)
            return std::nullopt;
        *count = static_cast<std::size_t>(value);
    }
    if (h.typecnt == 0)
        return std::nullopt;
    return h;
}

// Bytes of data after a header. With 2 transitions, 2 types, 8 name characters and nothing else,
// width 8 gives 16 + 2 + 12 + 8 = 38, and width 4 gives 30.
std::size_t blockSize(const Header& h, int time_width) {
    auto w = static_cast<std::size_t>(time_width);
    return h.timecnt * w + h.timecnt + h.typecnt * 6 + h.charcnt + h.leapcnt * (w + 4) +
           h.isstdcnt + h.isutcnt;
}

// Reads the arrays in file order and leaves the reader just past the block, where parseTzif looks
// for the footer.
std::optional<TimeZone> readBlock(Reader& r, const Header& h, int time_width) {
    // This one check covers every read below, and comes before the resizes so that false counts
    // cannot ask for memory the file does not back.
    if (!r.has(blockSize(h, time_width)))
        return std::nullopt;
    TimeZone zone;
    zone.transitions.resize(h.timecnt);
    for (auto& t : zone.transitions)
        t.at = r.bigEndian(time_width);
    for (auto& t : zone.transitions) {
        t.type = r.byte();
        if (static_cast<std::size_t>(t.type) >= h.typecnt)
            return std::nullopt;
    }
    // Held back because the name characters follow all the type records.
    std::vector<std::size_t> name_index(h.typecnt);
    zone.types.resize(h.typecnt);
    for (std::size_t i = 0; i < h.typecnt; ++i) {
        auto utoff = r.bigEndian(4);
        // RFC 8536's range (about a day either way): anything else is not a real offset.
        if (utoff < MinUtOffset || utoff > MaxUtOffset)
            return std::nullopt;
        // The file counts east as positive, so -18000 becomes 18000 west.
        zone.types[i].offsetWest = static_cast<int>(-utoff);
        zone.types[i].daylight = r.byte() != 0;
        name_index[i] = r.byte();
    }
    std::string names(h.charcnt, '\0');
    for (auto& c : names)
        c = static_cast<char>(r.byte());
    for (std::size_t i = 0; i < h.typecnt; ++i) {
        if (name_index[i] >= h.charcnt)
            return std::nullopt;
        // Copies up to the next NUL: in "LMT\0EST\0" index 4 gives "EST". The string's own
        // terminator ends a last name that lacks one.
        zone.types[i].name = std::string(names.c_str() + name_index[i]);
        if (zone.types[i].name.size() > MaxZoneNameLength)
            return std::nullopt;
    }
    // Leap-second records and the standard/UT indicators do not change local time.
    r.skip(h.leapcnt * static_cast<std::size_t>(time_width + 4) + h.isstdcnt + h.isutcnt);
    // Equal times are refused too, so transitions are strictly ascending.
    for (std::size_t i = 1; i < zone.transitions.size(); ++i)
        if (zone.transitions[i].at <= zone.transitions[i - 1].at)
            return std::nullopt;
    return zone;
}

} // namespace

bool safeZoneName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.front() == '/')
        return false;
    std::size_t start = 0;
    // The <= lets a trailing slash yield one last empty part, which is refused like the one in
    // "a//b".
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        for (char c : part) {
            bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
                      c == '+' || c == '.';
            if (!ok)
                return false;
        }
        start = end + 1;
    }
    return true;
}

std::optional<TimeZone> readTzif(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file)
        return std::nullopt;
    std::vector<unsigned char> bytes;
    std::array<unsigned char, 4096> chunk{};
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0) {
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<long>(got));
        // Checked per chunk, so an oversized file is dropped without being read to its end.
        if (bytes.size() > static_cast<std::size_t>(MaxTzifBytes))
            return std::nullopt;
    }
    return parseTzif(bytes);
}

// A version 1 file has only 32-bit times and no footer, so hasFooterRule stays false.
std::optional<TimeZone> parseTzif(const std::vector<unsigned char>& bytes) {
    if (bytes.size() > static_cast<std::size_t>(MaxTzifBytes))
        return std::nullopt;
    Reader r(bytes);
    auto first = readHeader(r);
    if (!first)
        return std::nullopt;
    if (first->version == 1)
        return readBlock(r, *first, 4);

    // Version 2 and later repeat the data with 64-bit times, followed by a POSIX rule for
    // the instants after the last transition.
    r.skip(blockSize(*first, 4));
    // The skip above is unchecked; if it ran past the end, the length check in readHeader fails
    // here.
    auto second = readHeader(r);
    if (!second)
        return std::nullopt;
    auto zone = readBlock(r, *second, 8);
    if (!zone)
        return std::nullopt;
    // The footer is optional: without one, or with one that does not parse, the zone keeps its
    // transitions and hasFooterRule stays false. A missing closing newline is tolerated.
    if (r.has(1) && r.byte() == '\n') {
        std::string footer;
        while (r.has(1)) {
            char c = static_cast<char>(r.byte());
            if (c == '\n')
                break;
            footer += c;
        }
        if (auto rule = parsePosixZone(footer)) {
            zone->rule = *rule;
            zone->hasFooterRule = true;
        }
    }
    return zone;
}

} // namespace platform::detail
