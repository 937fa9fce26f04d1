/*
 * Picks the species list for a chart version and ranks it by each species' level on a given day.
 * The lists are views into one shared table, and the ranking keeps pointers to the entries it was
 * given, so those must outlive it. Levels come from straight segments between breakpoints, which
 * are searched in order of day.
 */
#include "chart/chart.h"

#include <algorithm>

namespace chart {

std::span<const SpeciesSeason> speciesListFor(ChartMode mode) {
    const std::span<const SpeciesSeason> all(SpeciesSeasons);
    if (mode == ChartMode::CoastalSpecies || mode == ChartMode::CoastalTide)
        return all.subspan(FreshwaterSpeciesCount);
    return all.first(FreshwaterSpeciesCount);
}

int seasonLevel(const SpeciesSeason& species, int day) {
    const auto& points = species.breakpoints;
    // The segment that covers D starts at the breakpoint before the first one not below D.
    const auto next = std::find_if(points.begin(), points.end(),
                                   [day](const SeasonBreakpoint& p) { return p.day >= day; });
    if (next == points.end())
        return points.back().level; // past the last breakpoint its level holds
    // A day before the first breakpoint extends that breakpoint's own slope backwards.
    const SeasonBreakpoint& start = next == points.begin() ? *next : *(next - 1);
    // The slope counts quarter levels per day: level 20 at day 100 with slope 3 gives 20 + 10 * 3
    // / 4 = 27 on day 110.
    const int level = start.level + (day - start.day) * start.slope / 4;
    return std::max(level, 0);
}

std::vector<RankedSpecies> rankSpecies(std::span<const SpeciesSeason> species, int day) {
    std::vector<RankedSpecies> ranked;
    ranked.reserve(species.size());
    for (const SpeciesSeason& s : species)
        ranked.push_back({&s, seasonLevel(s, day)});
    // The stable sort keeps species of equal level in their list order.
    std::stable_sort(
        ranked.begin(), ranked.end(),
        [](const RankedSpecies& a, const RankedSpecies& b) { return a.level > b.level; });
    return ranked;
}

} // namespace chart
