#include "platform/number_text.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace platform {

namespace {

// Beyond this a whole number may not be exact in a double; such figures go through printf.
constexpr double LargestByHand = 1e15;

void appendByPrintf(std::string& text, double value, int decimals, int width) {
    char figure[400];
    std::snprintf(figure, sizeof figure, "%*.*f", width, decimals, value);
    text += figure;
}

// scaled: the value times ten to the decimals, already a whole number by printf's rounding.
void appendScaled(std::string& text, bool negative, double scaled, int decimals, int width) {
    auto units = static_cast<std::uint64_t>(scaled);
    char digits[24]; // from the last digit back
    int n = 0;
    for (int place = 0; place < decimals; ++place) {
        digits[n++] = static_cast<char>('0' + units % 10);
        units /= 10;
    }
    if (decimals > 0)
        digits[n++] = '.';
    do {
        digits[n++] = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units != 0);
    if (negative)
        digits[n++] = '-';
    if (n < width)
        text.append(static_cast<std::size_t>(width - n), ' ');
    while (n > 0)
        text += digits[--n];
}

// The rounding error of a product by a power of ten below a billion is far under this.
constexpr double NearHalf = 1e-6;
constexpr double LargestFixedByHand = 1e9;
constexpr std::array<double, 7> PowersOfTen = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};

} // namespace

void appendFixed(std::string& text, double value, int decimals, int width) {
    if (decimals < 0 || decimals >= static_cast<int>(PowersOfTen.size())) {
        appendByPrintf(text, value, decimals, width);
        return;
    }
    const double scaled = std::fabs(value) * PowersOfTen[static_cast<std::size_t>(decimals)];
    if (!(scaled < LargestFixedByHand) || std::fabs(scaled - std::floor(scaled) - 0.5) < NearHalf) {
        appendByPrintf(text, value, decimals, width);
        return;
    }
    appendScaled(text, std::signbit(value), std::nearbyint(scaled), decimals, width);
}

void appendWhole(std::string& text, double value, int width) {
    if (!(std::fabs(value) < LargestByHand)) {
        appendByPrintf(text, value, 0, width);
        return;
    }
    appendScaled(text, std::signbit(value), std::nearbyint(std::fabs(value)), 0, width);
}

void appendTenths(std::string& text, float value, int width) {
    const double tenths = static_cast<double>(value) * 10.0;
    if (!(std::fabs(tenths) < LargestByHand)) {
        appendByPrintf(text, value, 1, width);
        return;
    }
    appendScaled(text, std::signbit(value), std::nearbyint(std::fabs(tenths)), 1, width);
}

} // namespace platform
