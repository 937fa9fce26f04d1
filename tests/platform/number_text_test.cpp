/*
 * Compares the number formatting of appendWhole, appendFixed and appendTenths with the output of
 * snprintf, character by character. Each test gathers values where rounding is delicate, adds
 * random ones from a seeded generator, and runs them through several widths. The helpers whole,
 * fixed and tenths call the function under test, and byPrintf supplies the expected text.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::string byPrintf(double value, int decimals, int width) {
    // Large enough for 1e300, which takes 301 digits before the decimal point.
    char text[400];
    std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
    return text;
}

std::string whole(double value, int width) {
    // The text starts non-empty to show that the function appends and pads only its own figure: 7
    // at width 4 gives "x   7", and dropping the x leaves "   7".
    std::string text = "x";
    platform::appendWhole(text, value, width);
    return text.substr(1);
}

std::string fixed(double value, int decimals, int width) {
    std::string text = "x";
    platform::appendFixed(text, value, decimals, width);
    return text.substr(1);
}

std::string tenths(float value, int width) {
    std::string text = "x";
    platform::appendTenths(text, value, width);
    return text.substr(1);
}

// Halves and their neighbours, zeros of both signs, the day table's ranges, huge and
// non-finite values.
std::vector<double> edgeValues() {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1e15,
                                  -1e15,
                                  1e300,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::denorm_min(),
                                  -std::numeric_limits<double>::denorm_min()};
    for (int k = -4000; k <= 4000; ++k) {
        // Steps of 0.05 from -200 to 200. Some centres are exact ties in binary, such as 0.25 for
        // tenths or 2.5 for wholes; others, such as 0.05, are stored slightly off, and printf
        // rounds the stored value.
        const double centre = k / 20.0; // every half of a tenth and of a whole
        values.push_back(centre);
        // The closest doubles on either side of a centre, where rounding must turn over.
        values.push_back(std::nextafter(centre, 1e9));
        values.push_back(std::nextafter(centre, -1e9));
        // A float's neighbours lie much further from the centre than a double's, so they are added
        // separately.
        const auto f = static_cast<float>(centre);
        values.push_back(f);
        values.push_back(std::nextafter(f, 1e9f));
        values.push_back(std::nextafter(f, -1e9f));
    }
    return values;
}

TEST(NumberText, WholeFiguresReadAsPrintfWritesThem) {
    std::vector<double> values = edgeValues();
    // A fixed seed repeats the same values from run to run, so a failure can be reproduced.
    std::mt19937_64 random(20270101);
    std::uniform_real_distribution<double> lit(-1.0, 101.0);
    std::uniform_real_distribution<double> wide(-1e7, 1e7);
    for (int i = 0; i < 200000; ++i) {
        values.push_back(lit(random));
        values.push_back(wide(random));
    }
    for (double value : values)
        for (int width : {0, 1, 4, 12})
            ASSERT_EQ(whole(value, width), byPrintf(value, 0, width))
                << "value " << value << " width " << width;
}

TEST(NumberText, FixedDecimalsReadAsPrintfWritesThem) {
    std::vector<double> values = edgeValues();
    for (int k = -60000; k <= 60000; ++k) {
        const double centre = k / 2000.0; // every half of a thousandth up to 30
        values.push_back(centre);
        values.push_back(std::nextafter(centre, 1e9));
        values.push_back(std::nextafter(centre, -1e9));
    }
    // 999999999.9995 carries through all its digits at two decimals and becomes 1000000000.00.
    // 4503599627370495.5 is the largest double that still has a fraction.
    values.insert(values.end(), {1e9, -1e9, 999999999.9995, 4503599627370495.5});
    std::mt19937_64 random(20270102);
    std::uniform_real_distribution<double> hours(-1.0, 25.0);
    std::uniform_real_distribution<double> wide(-1e10, 1e10);
    for (int i = 0; i < 50000; ++i) {
        values.push_back(hours(random));
        values.push_back(wide(random));
    }
    for (double value : values)
        for (int decimals : {0, 2, 3, 6, 7})
            for (int width : {0, 13})
                ASSERT_EQ(fixed(value, decimals, width), byPrintf(value, decimals, width))
                    << "value " << value << " decimals " << decimals << " width " << width;
}

TEST(NumberText, TenthsOfFloatsReadAsPrintfWritesThem) {
    std::vector<float> values;
    for (double value : edgeValues())
        values.push_back(static_cast<float>(value));
    std::mt19937 random(20270101);
    std::uniform_real_distribution<float> percent(-1.0f, 101.0f);
    std::uniform_real_distribution<float> wide(-1e6f, 1e6f);
    for (int i = 0; i < 200000; ++i) {
        values.push_back(percent(random));
        values.push_back(wide(random));
    }
    // Every float from 0 to 128 in steps of 1/1024 of a unit and its negative.
    for (int k = 0; k <= 128 * 1024; ++k) {
        // A multiple of 1/1024 in this range is exact in a float, so values ending in .25 and .75
        // are true ties for tenths. For k = 0 the negated value is -0.0, which printf writes with
        // its sign.
        values.push_back(static_cast<float>(k) / 1024.0f);
        values.push_back(-static_cast<float>(k) / 1024.0f);
    }
    for (float value : values)
        for (int width : {0, 5, 6, 12})
            ASSERT_EQ(tenths(value, width), byPrintf(value, 1, width))
                << "value " << value << " width " << width;
}

} // namespace
