#pragma once
// Internal to date/: the folder's one record for the run, the prediction date and what the
// date picker keeps of the month's ratings. Only date/*.cpp include this header.

#include "date/date.h"

#include <vector>

namespace date::detail {

// Where the picker's calendar takes the days' ratings from.
struct RatingsSource {
    MonthRatings ratings;
    // The ratings of the month drawn last, kept for the marks that move across it.
    int year = 0, month = -1;
    std::vector<int> shown;
};

struct DateRecords {
    PredictionDate prediction = civilDateOf(FirstYear, 1, 1); // until the clock sets it
    RatingsSource ratings;
};

// The run's date records.
DateRecords& dateRecords();

} // namespace date::detail
