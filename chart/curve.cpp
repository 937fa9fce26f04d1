#include "chart/chart.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#if defined(__x86_64__) && __has_include(<cpuid.h>)
#include <cpuid.h>
#define SMOOTHING_CAN_USE_AVX2 1
#else
#define SMOOTHING_CAN_USE_AVX2 0
#endif

namespace chart {

namespace {

// Adds amount to the columns first..last that lie within lowest..highest, and records which
// factor it was.
void addWindow(ChartModel& model, int first, int last, float amount, int lowest, int highest,
               ActivityFactor factor) {
    first = std::max(first, lowest);
    last = std::min(last, highest);
    for (int c = first; c <= last; ++c)
        model.activity[static_cast<std::size_t>(c)] += amount;
    if (first <= last)
        model.factors.push_back({factor, first, last});
}

// The open moon and sun runs of a sweep and the end of the previous moon run. A run's start
// is the column where it opened; its rise column is where its windows count from, before
// column 1 for a run already open there.
struct Runs {
    int moonStart = 0; // 0: no moon run open
    int moonRise = 0;
    int moonDay = 0; // the day on which the open moon run began
    int lastMoonEnd = 0;
    int sunStart = 0;
    int sunRise = 0;
    bool sunRiseKnown = false; // the sun rose at sunRise (not merely up from column 1)
};

double columnInstant(const SweepInput& input, int c) {
    return static_cast<double>(input.firstColumn +
                               static_cast<platform::Instant>(c - 1) * ColumnSeconds);
}

// The first column at or after t: where a rise at t opens its run (at most 1 before the chart).
int columnOfRise(const SweepInput& input, double t) {
    return static_cast<int>(
               std::ceil((t - static_cast<double>(input.firstColumn)) / ColumnSeconds)) +
           1;
}

// The first column after t: where a set at t ends its run (past 638 after the chart).
int columnAfterSet(const SweepInput& input, double t) {
    return static_cast<int>(
               std::floor((t - static_cast<double>(input.firstColumn)) / ColumnSeconds)) +
           2;
}

// The last rise at or before t, and the first set after it.
std::optional<double> riseBefore(std::span<const SkyEvent> events, double t) {
    for (auto e = events.rbegin(); e != events.rend(); ++e)
        if (e->at <= t && e->rise)
            return e->at;
    return std::nullopt;
}
std::optional<double> setAfter(std::span<const SkyEvent> events, double t) {
    for (const SkyEvent& e : events)
        if (e.at > t && !e.rise)
            return e.at;
    return std::nullopt;
}

// A body up at column 1 rose before the chart: the column of that rise, if the events have it.
std::optional<int> riseColumnBeforeChart(const SweepInput& input,
                                         std::span<const SkyEvent> events) {
    const std::optional<double> rise = riseBefore(events, columnInstant(input, 1));
    if (!rise)
        return std::nullopt;
    return columnOfRise(input, *rise);
}

// A body still up at the last column sets after the chart: the column after that set, if the
// events have it.
std::optional<int> setColumnAfterChart(const SweepInput& input, std::span<const SkyEvent> events) {
    const std::optional<double> set = setAfter(events, columnInstant(input, LastSweepColumn));
    if (!set)
        return std::nullopt;
    return columnAfterSet(input, *set);
}

std::span<const SkyEvent> moonEvents(const SweepInput& input) {
    return input.events != nullptr ? std::span<const SkyEvent>(input.events->moon)
                                   : std::span<const SkyEvent>();
}
std::span<const SkyEvent> sunEvents(const SweepInput& input) {
    return input.events != nullptr ? std::span<const SkyEvent>(input.events->sun)
                                   : std::span<const SkyEvent>();
}

// Whether a body is up, given the first event at or after t (events.end() if none).
bool upBefore(std::span<const SkyEvent> events, std::span<const SkyEvent>::iterator next,
              double t) {
    // The instant of a rise or a set itself counts as up.
    if (next != events.end() && next->at == t)
        return true;
    if (next != events.begin())
        return std::prev(next)->rise;
    return next == events.end() || !next->rise;
}

// upAt for the columns of a sweep, whose instants only grow: the first event at or after the
// column moves forward instead of being searched for again at every column.
// Before the next event the answer stays what it was, so most columns ask one comparison.
class UpCursor {
  public:
    explicit UpCursor(std::span<const SkyEvent> events)
        : events_(events), next_(events.begin()),
          upBeforeNext_(upBefore(events, next_, -HUGE_VAL)) {}
    bool upAt(double t) {
        if (next_ == events_.end() || t < next_->at)
            return upBeforeNext_;
        while (next_ != events_.end() && next_->at < t)
            ++next_;
        // Strictly before the new next event (the instant of one itself counts as up).
        upBeforeNext_ = next_ != events_.begin() ? std::prev(next_)->rise
                                                 : next_ == events_.end() || !next_->rise;
        return upBefore(events_, next_, t);
    }
    // The instant before which upAt answers up without looking further (-inf when it answers
    // otherwise right after the last instant asked, +inf when no event is left).
    double answersUntil(bool up) const {
        if (upBeforeNext_ != up)
            return -HUGE_VAL;
        return next_ == events_.end() ? HUGE_VAL : next_->at;
    }

  private:
    std::span<const SkyEvent> events_;
    std::span<const SkyEvent>::iterator next_;
    bool upBeforeNext_; // upAt of any instant before next_'s
};

void moonStep(const SweepInput& input, int c, int d, Runs& runs, UpCursor& sky, ChartModel& model) {
    // The bar stops before the last column, where a run still open ends its texts.
    const bool up_here = sky.upAt(columnInstant(input, c));
    const bool up = c < LastSweepColumn && up_here;
    if (up) {
        model.columns[static_cast<std::size_t>(c)].moonUp = true;
        if (runs.moonStart == 0) {
            runs.moonStart = c;
            runs.moonRise =
                c == 1 ? riseColumnBeforeChart(input, moonEvents(input)).value_or(1) : c;
            runs.moonDay = d;
        }
        return;
    }
    if (runs.moonStart == 0)
        return;
    model.moonRuns.push_back({runs.moonStart, c, runs.moonDay, d});
    // A run still open at the last column ends, for its windows, where the moon truly sets.
    const int e = up_here ? setColumnAfterChart(input, moonEvents(input)).value_or(c) : c;
    const int s = runs.moonRise;
    const float ns = input.days[runs.moonDay].moonNearness;
    const float ne = input.days[d].moonNearness;
    // A nearer moon strengthens rise and set and weakens the transits.
    addWindow(model, s - 8, s + 7, (ns / 2.0f + 0.25f) * 6.0f, 1, ChartColumns - 1,
              ActivityFactor::Moonrise);
    addWindow(model, e - 8, e + 7, (ne / 2.0f + 0.5f) * 5.0f, 1, ChartColumns - 1,
              ActivityFactor::Moonset);
    const int upper = (s + e) / 2;
    addWindow(model, upper - 8, upper + 7, (1.0f - ns / 2.0f) * 6.0f, 1, ChartColumns - 1,
              ActivityFactor::MoonOverhead);
    if (runs.lastMoonEnd != 0) {
        const int lower = (s + runs.lastMoonEnd) / 2;
        addWindow(model, lower - 8, lower + 7, (1.0f - ns / 2.0f) * 5.0f, 1, ChartColumns - 1,
                  ActivityFactor::MoonUnderfoot);
    }
    runs.moonStart = 0;
    runs.lastMoonEnd = e;
}

void sunriseWindow(ChartModel& model, int start) {
    addWindow(model, start - 5, start + 5, 5.0f, 0, ChartColumns - 1, ActivityFactor::Sunrise);
}

void sunsetWindow(ChartModel& model, int end) {
    addWindow(model, end - 5, end + 5, 2.0f, 0, ChartColumns - 1, ActivityFactor::Sunset);
}

void sunStep(const SweepInput& input, int c, int d, Runs& runs, UpCursor& sky, ChartModel& model) {
    if (sky.upAt(columnInstant(input, c))) {
        model.columns[static_cast<std::size_t>(c)].sunUp = true;
        if (runs.sunStart == 0) {
            runs.sunStart = c;
            const std::optional<int> before =
                c == 1 ? riseColumnBeforeChart(input, sunEvents(input)) : std::optional<int>(c);
            runs.sunRise = before.value_or(1);
            runs.sunRiseKnown = before.has_value();
        }
        return;
    }
    if (runs.sunStart == 0)
        return;
    model.sunRuns.push_back({runs.sunStart, c, d});
    // A run already open at column 1 whose rise the events lack did not rise on the chart: no
    // sunrise window for it.
    if (runs.sunRiseKnown)
        sunriseWindow(model, runs.sunRise);
    sunsetWindow(model, c);
    runs.sunStart = 0;
}

// The tide of one sweep: the previous row and the heights of the two previous columns.
struct TideTrack {
    int previousRow = 0;
    float previous1 = 0; // column c - 1
    float previous2 = 0; // column c - 2
};

void tideStep(const SweepInput& input, int c, TideTrack& tide, ChartModel& model) {
    const float h = input.tideHeight();
    const int r = static_cast<int>(h * input.tideRowFactor);
    SweepColumn& column = model.columns[static_cast<std::size_t>(c)];
    column.tide = true;
    column.tideRow = r;
    // The first 20 columns only feed the turn test: their neighbours are not yet known.
    if (c > 20) {
        if (r - tide.previousRow > 1) { // falling fast (rows grow downwards): the ebb
            column.tideRuns = true;
            model.activity[static_cast<std::size_t>(c)] += 3.0f;
            model.factors.push_back({ActivityFactor::TideEbb, c, c});
        } else if (tide.previousRow - r > 1) { // rising fast: the flow
            column.tideRuns = true;
            model.activity[static_cast<std::size_t>(c)] += 5.0f;
            model.factors.push_back({ActivityFactor::TideFlow, c, c});
        }
        const float h1 = tide.previous1;
        const float h2 = tide.previous2;
        column.turnBefore = (h1 > h && h1 > h2) || (h1 < h && h1 < h2);
    }
    tide.previousRow = r;
    tide.previous2 = tide.previous1;
    tide.previous1 = h;
}

// The bonuses of a running current: the flood counts as the tide's flow, the ebb as its ebb.
constexpr float FloodBonus = 5.0f;
constexpr float EbbBonus = 3.0f;

// The current of one sweep: the speed of the previous column.
struct CurrentTrack {
    float previous = 0;
};

// A current is recorded and drawn as the tide is: its dot, run lines and turn marks (slack).
void currentStep(const SweepInput& input, int c, CurrentTrack& current, ChartModel& model) {
    const float knots = input.currentKnots();
    const int r = static_cast<int>(knots * input.currentRowFactor);
    SweepColumn& column = model.columns[static_cast<std::size_t>(c)];
    column.tide = true;
    column.tideRow = r;
    // As for the tide, the first 20 columns earn nothing.
    if (c > 20) {
        if (knots > input.bonusSpeeds.floodKnots) {
            column.tideRuns = true;
            model.activity[static_cast<std::size_t>(c)] += FloodBonus;
            model.factors.push_back({ActivityFactor::TideFlow, c, c});
        } else if (knots < -input.bonusSpeeds.ebbKnots) {
            column.tideRuns = true;
            model.activity[static_cast<std::size_t>(c)] += EbbBonus;
            model.factors.push_back({ActivityFactor::TideEbb, c, c});
        }
        column.turnBefore = (current.previous > 0.0f) != (knots > 0.0f); // slack water
    }
    current.previous = knots;
}

// Four columns at once, each the same sum in the same order as one column alone: every lane
// is multiplied and added on its own (no fused multiply-add), so the AVX2 version and the
// plain one, which does the same in halves, give the very same bits.
using ColumnQuad = double __attribute__((vector_size(4 * sizeof(double))));

// Passed by reference: a 32-byte vector by value is another calling convention with AVX.
void loadQuad(ColumnQuad& quad, const double* p) {
    std::memcpy(&quad, p, sizeof quad);
}

// One smoothing pass over columns 2 ... 637.
[[gnu::always_inline]] inline void smoothPassBody(const double* input, double* output) {
    static_assert((ChartColumns - 4) % 4 == 0);
    const ColumnQuad tenth = {0.1, 0.1, 0.1, 0.1};
    const ColumnQuad fifth = {0.2, 0.2, 0.2, 0.2};
    const ColumnQuad centre = {0.4, 0.4, 0.4, 0.4};
    for (std::size_t j = 2; j < ChartColumns - 2; j += 4) {
        ColumnQuad before2, before1, here, after1, after2;
        loadQuad(before2, input + j - 2);
        loadQuad(before1, input + j - 1);
        loadQuad(here, input + j);
        loadQuad(after1, input + j + 1);
        loadQuad(after2, input + j + 2);
        const ColumnQuad sum =
            tenth * before2 + fifth * before1 + centre * here + fifth * after1 + tenth * after2;
        std::memcpy(output + j, &sum, sizeof sum);
    }
}

void smoothPassPlain(const double* input, double* output) {
    smoothPassBody(input, output);
}

#if SMOOTHING_CAN_USE_AVX2
[[gnu::target("avx2")]] void smoothPassAvx2(const double* input, double* output) {
    smoothPassBody(input, output);
}
#endif

using SmoothPass = void (*)(const double*, double*);

#if SMOOTHING_CAN_USE_AVX2
// The processor has AVX2 and the system saves its registers (XSAVE enabled, with the SSE and
// AVX state).
bool processorRunsAvx2() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0)
        return false;
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if ((low & 0x6U) != 0x6U)
        return false;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b & bit_AVX2) != 0;
}
#endif

// Asked on the first smoothing of the run. (Compiler-made clones would ask at every start,
// with instructions that are slow in a virtual machine, in runs that never smooth a curve.)
SmoothPass smoothPassForThisProcessor() {
#if SMOOTHING_CAN_USE_AVX2
    static const SmoothPass chosen = processorRunsAvx2() ? smoothPassAvx2 : smoothPassPlain;
    return chosen;
#else
    return smoothPassPlain;
#endif
}

} // namespace

std::string_view activityFactorName(ActivityFactor factor) {
    constexpr std::array<std::string_view, 10> Names = {
        "moon overhead", "moon underfoot", "moonrise", "moonset",          "sunrise",
        "sunset",        "tide flow",      "tide ebb", "new or full moon", "moon near perigee"};
    return Names[static_cast<std::size_t>(factor)];
}

float dayBaseActivity(const astronomy::DayAstronomy& day) {
    const float p = day.phasePercent;
    const float phase = p < 50.0f ? 2.0f * (0.5f - p / 100.0f) : 2.0f * (p / 100.0f - 0.5f);
    const double season = std::max((day.sunSet - day.sunRise - 10.0) / 2.0, 0.0);
    return static_cast<float>(phase + season);
}

CurrentBonusSpeeds currentBonusSpeeds(const currents::CurrentStation& station, int year) {
    const currents::StrongestMeans means = currents::meanStrongest(station, year);
    return {static_cast<float>(means.floodKnots / 3.0), static_cast<float>(means.ebbKnots / 3.0)};
}

float chartScaleTop(ChartMode mode, const ChartPlace& place) {
    if (mode == ChartMode::CoastalTide && place.currentStation != nullptr)
        return static_cast<float>(currents::speedScaleKnots(*place.currentStation));
    if (mode != ChartMode::CoastalTide || place.tideStation == nullptr)
        return 100.0f;
    const tides::TideStation& station = *place.tideStation;
    return (static_cast<float>(station.scaleTenths) / 10.0f + tides::meanLevelFeet(station)) *
           static_cast<float>(place.tideHeightPercent) / 100.0f;
}

std::vector<float> currentColumnKnots(const currents::CurrentStation& station,
                                      std::int64_t firstColumn) {
    const std::vector<double> knots =
        currents::currentKnots(station, std::chrono::sys_seconds{std::chrono::seconds{firstColumn}},
                               std::chrono::seconds{ColumnSeconds}, LastSweepColumn);
    return {knots.begin(), knots.end()};
}

float tideRowFactor(int tideHeightPercent, float pixelsPerUnit, int screenHeight) {
    return static_cast<float>(tideHeightPercent) / 100.0f * pixelsPerUnit * 480.0f /
           static_cast<float>(screenHeight);
}

namespace {

// Whether a column's clock reading gets an hour mark: every even hour.
bool marksHour(ColumnTime time) {
    return time.minute == 0 && time.hour % 2 == 0;
}

} // namespace

ChartModel sweepChart(const SweepInput& input) {
    ChartModel model;
    // Room for a chart's usual runs and windows (a coastal chart's tide adds one a column).
    model.moonRuns.reserve(4);
    model.sunRuns.reserve(4);
    model.factors.reserve(input.tideHeight || input.currentKnots ? 256 : 32);
    int d = 0;
    float base = dayBaseActivity(input.days[0]);
    Runs runs;
    TideTrack tide;
    CurrentTrack current;
    UpCursor moon_sky(moonEvents(input));
    UpCursor sun_sky(sunEvents(input));
    const bool tide_free = !input.tideHeight && !input.currentKnots;
    for (int c = 1; c <= LastSweepColumn; ++c) {
        model.activity[static_cast<std::size_t>(c)] += base;
        const ColumnTime time = input.clock[static_cast<std::size_t>(c)];
        if (input.tideHeight)
            tideStep(input, c, tide, model);
        else if (input.currentKnots)
            currentStep(input, c, current, model);
        if (marksHour(time)) {
            // The column of the day change has already received the old day's base.
            if (time.hour == 0)
                d = std::min(d + 1, 3);
            SweepColumn& column = model.columns[static_cast<std::size_t>(c)];
            column.markHour = static_cast<std::int8_t>(time.hour);
            column.markDay = static_cast<std::int8_t>(d);
            if (time.hour == 0)
                base = dayBaseActivity(input.days[d]);
        }
        moonStep(input, c, d, runs, moon_sky, model);
        sunStep(input, c, d, runs, sun_sky, model);
        if (!tide_free)
            continue;
        // The columns after it on which only the day's base is added: no mark, no rise or set
        // (the runs stay as they are), short of the last column, where a moon run ends.
        const bool moon_up = model.columns[static_cast<std::size_t>(c)].moonUp;
        const bool sun_up = model.columns[static_cast<std::size_t>(c)].sunUp;
        const double moon_until = moon_sky.answersUntil(moon_up);
        const double sun_until = sun_sky.answersUntil(sun_up);
        for (; c + 1 < LastSweepColumn; ++c) {
            const auto next = static_cast<std::size_t>(c + 1);
            const double t = columnInstant(input, c + 1);
            if (!(t < moon_until && t < sun_until) || marksHour(input.clock[next]))
                break;
            model.activity[next] += base;
            SweepColumn& column = model.columns[next];
            column.moonUp = moon_up;
            column.sunUp = sun_up;
        }
    }
    // The sun still up at the last column: its sunrise window, this time also when it was up
    // from column 1 without a known rise, and its sunset window where it truly sets.
    if (runs.sunStart != 0) {
        sunriseWindow(model, runs.sunRise);
        if (const std::optional<int> set = setColumnAfterChart(input, sunEvents(input)))
            sunsetWindow(model, *set);
    }
    return model;
}

void drawSweep(const ChartModel& model, SweepPainter& painter) {
    auto moon_run = model.moonRuns.begin();
    auto sun_run = model.sunRuns.begin();
    for (int c = 1; c <= LastSweepColumn; ++c) {
        painter.column(c);
        const SweepColumn& column = model.columns[static_cast<std::size_t>(c)];
        if (column.tide) {
            if (column.tideRuns)
                painter.tideRunLine(c, column.tideRow);
            if (column.turnBefore)
                painter.tideTurnMark(c - 1);
            painter.tideDot(c, column.tideRow);
        }
        if (column.markHour >= 0)
            painter.hourMark(c, column.markHour, column.markDay);
        if (column.moonUp) {
            painter.moonBar(c);
        } else if (moon_run != model.moonRuns.end() && moon_run->end == c) {
            painter.moonRunTexts(moon_run->start, c, moon_run->startDay, moon_run->endDay);
            ++moon_run;
        }
        if (column.sunUp) {
            painter.sunBar(c);
        } else if (sun_run != model.sunRuns.end() && sun_run->end == c) {
            if (c > 80)
                painter.sunRunTexts(sun_run->start, c, sun_run->day);
            ++sun_run;
        }
    }
}

void sweepColumns(const SweepInput& input, ActivityCurve& curve, SweepPainter& painter) {
    const ChartModel model = sweepChart(input);
    for (std::size_t c = 0; c < curve.size(); ++c)
        curve[c] += model.activity[c];
    drawSweep(model, painter);
}

bool upAt(std::span<const SkyEvent> events, double t) {
    const auto next = std::lower_bound(events.begin(), events.end(), t,
                                       [](const SkyEvent& e, double at) { return e.at < at; });
    return upBefore(events, next, t);
}

void smoothCurve(ActivityCurve& curve, int curveScale, ChartMode mode,
                 const std::function<void()>& heartbeat) {
    double factor = curveScale;
    if (mode != ChartMode::CoastalTide)
        factor *= 1.5;
    // Two buffers take turns as a pass's input and output; entries 0, 1, 638 and 639 of every
    // output are never computed and stay 0 (the first buffer's after the first pass).
    std::array<double, ChartColumns> first;
    std::array<double, ChartColumns> second;
    for (std::size_t i = 0; i < first.size(); ++i)
        first[i] = curve[i] / 20.0;
    second[0] = second[1] = second[ChartColumns - 2] = second[ChartColumns - 1] = 0.0;
    const double* input = first.data();
    double* output = second.data();
    const SmoothPass smoothPass = smoothPassForThisProcessor();
    for (int pass = 0; pass < 5; ++pass) {
        if (heartbeat)
            heartbeat();
        smoothPass(input, output);
        if (pass == 0)
            first[0] = first[1] = first[ChartColumns - 2] = first[ChartColumns - 1] = 0.0;
        input = output;
        output = output == second.data() ? first.data() : second.data();
    }
    for (std::size_t i = 0; i < curve.size(); ++i)
        curve[i] = static_cast<float>(input[i] * factor);
    if (heartbeat)
        heartbeat();
}

} // namespace chart
