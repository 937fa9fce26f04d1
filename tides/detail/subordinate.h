#pragma once
// The subordinate stations' tide, behind prepareTides and nextTideHeight.

#include "tides/tides.h"

namespace tides::detail {

// Sets work to the column at startHours (station time) of a subordinate station with the
// year's factors for its reference's constituents.
void prepareSubordinate(SubordinateWork& work, const SubordinateCorrections& corrections,
                        double startHours, const TableFactors& factors);

// The height above the datum at the current column; advances one column.
float nextSubordinateHeight(SubordinateWork& work);

} // namespace tides::detail
