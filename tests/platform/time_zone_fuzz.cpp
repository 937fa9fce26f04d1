// libFuzzer targets for the time-zone readers: a POSIX TZ string (time_zone_fuzz) and the
// bytes of a TZif zone file (tzif_fuzz, built from this file with TIDEWICK_FUZZ_TZIF). Whatever
// they hold, a zone read from them gives a local time at every instant, with fields in range
// and a zone name no longer than the bound. Built by `make fuzz` (clang only).

#include "platform/detail/local_time_detail.h"
#include "platform/local_time.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

void checkZone(const platform::TimeZone& zone) {
    constexpr platform::Instant instants[] = {
        std::numeric_limits<platform::Instant>::min(),
        platform::EarliestInstant,
        -2208988800, // 1900
        0,
        772761600,  // 1994-06-27
        4133980799, // 2100-12-31
        platform::LatestInstant,
        std::numeric_limits<platform::Instant>::max(),
    };
    for (platform::Instant t : instants) {
        const platform::LocalTime lt = platform::localTime(zone, t);
        check(lt.second >= 0 && lt.second < 60 && lt.minute >= 0 && lt.minute < 60);
        check(lt.hour >= 0 && lt.hour < 24 && lt.day >= 1 && lt.day <= 31);
        check(lt.month >= 0 && lt.month < 12 && lt.weekday >= 0 && lt.weekday < 7);
        check(lt.dayOfYear >= 0 && lt.dayOfYear < 366);
        check(lt.zoneName.size() <= platform::MaxZoneNameLength);
    }
    (void)platform::zoneOffsetSecondsWest(zone);
    (void)platform::placeTimeZone(5, zone);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#ifdef TIDEWICK_FUZZ_TZIF
    const std::vector<unsigned char> bytes(data, data + size);
    if (const auto zone = platform::detail::parseTzif(bytes))
        checkZone(*zone);
#else
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto rule = platform::parsePosixZone(text)) {
        platform::TimeZone zone;
        zone.rule = *rule;
        checkZone(zone);
    }
#endif
    return 0;
}
