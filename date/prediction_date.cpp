/*
 * Keeps one date record, built on first call and shared by reference.
 */
#include "date/date.h"

namespace date {

PredictionDate& predictionDate() {
    static PredictionDate shared;
    return shared;
}

} // namespace date
