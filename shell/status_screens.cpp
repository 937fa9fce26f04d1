// The status banners around the main menu and the information screen.

#include "currents/currents.h"
#include "shell/shell.h"
#include "terminal/picture.h"
#include "terminal/terminal.h"
#include "textui/textui.h"
#include "tides/tides.h"

#include <algorithm>
#include <cstdio>

namespace shell {

namespace {

// printf-style formatting into a string, for the banner formats.
template <class... Args> std::string format(const char* pattern, Args... args) {
    // Measuring pass: with a null buffer and size 0, snprintf only returns the length it would
    // write, without the terminator. A negative result, its error signal, becomes 0 below and
    // gives an empty string.
    const int length = std::snprintf(nullptr, 0, pattern, args...);
    std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
    // The extra byte lets snprintf put its terminator over the one the string already keeps past
    // its end.
    std::snprintf(text.data(), text.size() + 1, pattern, args...);
    return text;
}

} // namespace

std::string predictionBannerText(const locations::CurrentLocation& location,
                                 const date::PredictionDate& date) {
    // A view need not end in a null, so name and month are passed as length and pointer through
    // %.*s, which takes the length as an int.
    const std::string_view name = locations::placeDisplayName(location.placeName);
    // Months count from 1 and the table from 0. A month of 0 would wrap to a huge index, which
    // at() rejects by throwing.
    const std::string_view month =
        date::monthNames.at(static_cast<std::size_t>(date::monthOf(date) - 1));
    return format(" \x10 Predictions for %.*s on %.*s %d, %d \x11 ", static_cast<int>(name.size()),
                  name.data(), static_cast<int>(month.size()), month.data(), date::dayOf(date),
                  date::yearOf(date));
}

std::string areaBannerText(const locations::CurrentLocation& location,
                           const locations::LocationDatabase& database) {
    // A tide station is named as the tide service names it, with its number.
    if (const tides::StationListing* station = tides::findStationListing(location.stationId))
        return format(" NOAA %d: %.*s ", static_cast<int>(station->id),
                      static_cast<int>(station->name.size()), station->name.data());
    // A current station likewise, by its id.
    if (const currents::CurrentStation* station = location.currentStation)
        return format(" NOAA %.*s: %.*s ", static_cast<int>(station->id.size()), station->id.data(),
                      static_cast<int>(station->name.size()), station->name.data());
    // Reached only when neither station lookup matched. Both names go through plain %s, so they
    // must be null-terminated.
    return format(" %s, %s ", location.areaName, database.stateName);
}

std::string locatedBannerText(const locations::CurrentLocation& location) {
    // Coordinates hold degrees times 100 plus minutes: 4105 splits into 41 and 5, and %02d shows
    // the minutes as 05. \xF8 is the degree sign of code page 437.
    return format(" Located %d\xF8%02d' N, %d\xF8%02d' W; Time Zone %d ", location.latitude / 100,
                  location.latitude % 100, location.longitude / 100, location.longitude % 100,
                  static_cast<int>(location.timeZone));
}

// The given row is the middle one of three; the frame takes the rows above and below it.
void showBanner(std::string_view text, int row) {
    text = text.substr(0, BannerMaxLength);
    const int length = static_cast<int>(text.size());
    // Blanks the rows from column 1 to the last but one, so that nothing of a longer earlier
    // banner stays beside a shorter one.
    for (int r = row - 1; r <= row + 1; ++r) {
        textui::setCursor(r, 1);
        textui::putCellRun(' ', BannerAttr, textui::ScreenColumns - 2);
    }
    textui::setTextAttr(BannerAttr);
    // With 80 columns, 20 characters start at column 30 and end at 49, between frame sides at 29
    // and 50. For 21 characters the start rounds down to 29 and the right side is still 50, just
    // past the text.
    const int left = (textui::ScreenColumns - length) / 2;
    textui::drawFrame(row - 1, left - 1, row + 1, (length + textui::ScreenColumns) / 2,
                      BannerFrameStyle);
    textui::setCursor(row, left);
    textui::putText(text, BannerTextAttr);
}

namespace {

// The labels in the corners beside the bottom banner, which drawing that banner clears.
void showCorners() {
    auto corner = [](int row, int col, std::string_view text, std::uint8_t attr) {
        textui::setCursor(row, col);
        textui::putText(text, attr);
    };
    corner(22, 2, VersionLabel, CornerLabelAttr);
    corner(23, 2, locations::builtInDatabase().stateName, CornerValueAttr);
    corner(22, 70, ReleaseLabel, CornerLabelAttr);
    corner(23, 72, ReleaseText, CornerValueAttr);
}

} // namespace

void showStatusLines() {
    const locations::CurrentLocation& location = locations::currentLocation();
    showBanner(predictionBannerText(location, date::predictionDate()), PredictionBannerRow);
    showBanner(areaBannerText(location, locations::builtInDatabase()), AreaBannerRow);
    showBanner(locatedBannerText(location), LocatedBannerRow);
    // Has to come after the located banner, whose blanking would wipe the labels.
    showCorners();
}

// Takes the place of the located banner until showStatusLines draws that again. The text is cut
// here and once more in showBanner, so the smaller limit holds.
void showStatusNotice(std::string_view text) {
    showBanner(text.substr(0, StatusNoticeMaxLength), LocatedBannerRow);
    showCorners();
}

void showInformation() {
    textui::setTextAttr(InformationAttr);
    // A negative handle means no window: the function then returns without waiting for a key.
    const int window = textui::openWindow(1, 1, 23, 78, textui::frame::Single);
    if (window < 0)
        return;
    for (std::size_t i = 0; i < InformationLines.size(); ++i) {
        textui::windowWrite(window, InformationLines[i]);
        if (i + 1 < InformationLines.size())
            textui::windowWrite(window, "\n");
    }
    textui::windowTitleBottom(window, InformationPrompt);
    textui::readKey(false);
    textui::closeWindow(window);
}

std::string pictureAdviceText(int widthPx) {
    return format(" The chart will be %d pixels wide: a larger font or window makes it readable ",
                  widthPx);
}

namespace {

// An advice on the screen's bottom row until a key (which the chart does not take) or a few
// seconds.
void showAdvice(const std::string& text) {
    textui::setCursor(textui::ScreenRows - 1,
                      (textui::ScreenColumns - static_cast<int>(text.size())) / 2);
    textui::putText(text, BannerTextAttr);
    // This also flushes the screen, which makes the advice visible before the pause.
    platform::waitForInput(PictureAdviceMs);
    // The wait can also end by timeout or a mouse event, and readKeyPress would then block, so it
    // is called only when a key is there.
    if (platform::keyWaiting())
        platform::readKeyPress();
}

} // namespace

void adviseOnPictureSize(PictureAdvice& advice) {
    const int width = platform::pictureWidthPixels();
    // An unknown width (0 or less) or a sufficient one leaves the flag unset, so a later call can
    // still advise.
    if (advice.given || width <= 0 || width >= ReadablePictureWidthPx)
        return;
    advice.given = true;
    showAdvice(pictureAdviceText(width));
}

void adviseOnPictureChoice(PictureAdvice& advice) {
    if (advice.choiceGiven)
        return;
    // Set before the question is asked: unlike the size advice, this one counts as given even when
    // there is no text to show.
    advice.choiceGiven = true;
    if (const std::optional<std::string> text = platform::activePixelsChoiceAdvice())
        showAdvice(*text);
}

} // namespace shell
