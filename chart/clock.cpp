#include "chart/chart.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace chart {

platform::Instant startDayMidnight(date::CivilDate startDay, int zoneOffsetSeconds) {
    using namespace std::chrono;
    const seconds utc_midnight = sys_days{startDay}.time_since_epoch();
    return utc_midnight.count() + zoneOffsetSeconds;
}

std::string dayCaption(std::string_view standardDateTime) {
    // Three characters before the date, ten for it, three after, and the terminating null.
    char text[17];
    const std::string_view first = standardDateTime.substr(0, 10);
    std::snprintf(text, sizeof text, "am %10.*s pm", static_cast<int>(first.size()), first.data());
    return text;
}

std::string chartTitle(std::string_view placeName, int year) {
    char text[96];
    std::snprintf(text, sizeof text, "Chart of %.*s Predictions { %d }",
                  static_cast<int>(std::min<std::size_t>(placeName.size(), 63)), placeName.data(),
                  year);
    return text;
}

std::string columnTimeText(ColumnTime time) {
    char text[12];
    std::snprintf(text, sizeof text, "%d:%2.2d", time.hour, time.minute);
    return text;
}

std::string formatClockTime(double hours) {
    int whole = static_cast<int>(hours);
    float minutes = static_cast<float>((hours - whole) * 60.0);
    // From 59.5 on the minutes would print as 60, so the hour carries: 7.995 gives 8:00, and
    // 23.995 wraps to 0:00.
    if (minutes >= 59.5f) {
        whole = whole + 1 == 24 ? 0 : whole + 1;
        minutes = 0.0f;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%2d:%02d", whole, static_cast<int>(minutes + 0.5f));
    return text;
}

} // namespace chart
