/*
 * Keeps the run's one date record in a function-local static and hands out references to it.
 */
#include "date/date.h"

#include "date/detail/date_records.h"

namespace date {

namespace detail {

DateRecords& dateRecords() {
    static DateRecords records;
    return records;
}

} // namespace detail

PredictionDate& predictionDate() {
    return detail::dateRecords().prediction;
}

} // namespace date
