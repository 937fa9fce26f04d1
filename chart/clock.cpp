#include "chart/chart.h"

#include "date/date.h"

#include <cmath>
#include <cstdio>

namespace chart {

namespace {

constexpr std::int32_t SecondsPerDay = 86400;
constexpr std::int32_t Start1990 = 631152000; // 1990-01-01 00:00 UTC
constexpr int FirstCountedYear = 1990;

} // namespace

std::int32_t startDayMidnight(int month, int startDay, std::int32_t zoneOffsetSeconds) {
    std::int32_t instant = Start1990;
    for (int year = FirstCountedYear; year < date::PredictionYear; ++year)
        instant += (date::isLeapYear(year) ? 366 : 365) * SecondsPerDay;
    instant += zoneOffsetSeconds;
    // Days before the month plus the start day - 1; dayOfYear adds February's leap day itself.
    instant += date::dayOfYear(month, startDay) * SecondsPerDay;
    return instant;
}

std::string dayCaption(std::string_view standardDateTime) {
    char text[17];
    const std::string_view first = standardDateTime.substr(0, 10);
    std::snprintf(text, sizeof text, "am %10.*s pm", static_cast<int>(first.size()), first.data());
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
    if (minutes >= 59.5f) {
        whole = whole + 1 == 24 ? 0 : whole + 1;
        minutes = 0.0f;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%2d:%02d", whole, static_cast<int>(minutes + 0.5f));
    return text;
}

} // namespace chart
