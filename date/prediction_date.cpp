#include "date/date.h"

namespace date {

PredictionDate& predictionDate() {
    static PredictionDate shared = civilDateOf(FirstYear, 1, 1); // until the clock sets it
    return shared;
}

} // namespace date
