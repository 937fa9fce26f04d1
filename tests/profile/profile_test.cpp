/*
 * Checks how a profile is read from text, written, merged and kept safe on disk. The text tests
 * send a string through parseProfile, formatProfile or mergeProfile and compare the contents. The
 * file tests follow a program run: loadProfile fills the shared location, special place and
 * printer records, the test changes them, and saveProfile combines them with what was loaded and
 * with the file on disk. Those records belong to the process and outlast a test, so a test loads
 * before it relies on them. Runs that are killed, or that compete with one another, happen in
 * child processes.
 */
#include "printing/printing.h"
#include "profile/profile.h"
#include "tests/support/interrupted_write.h"
#include "tests/support/without_root.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using locations::builtInDatabase;
using profile::formatProfile;
using profile::parseProfile;
using test_support::Interruption;

// The second line of a profile. It shows the columns of a place line: 20 for the name, then
// latitude, longitude and time zone, with blanks between them.
constexpr const char* Ruler = "........NAME........ ##,## ###,## ##\n";

// Appends a place without checking for room, so the table must not be full. Angles are degrees
// times 100 plus minutes: 4305 stands for 43,05.
void addSpecial(locations::SpecialPlaceTable& table, const char* name, int latitude, int longitude,
                int zone) {
    auto& slot = table.slots[table.count++];
    // The slot's buffer is zeroed, so a copy of at most 20 characters stays terminated.
    const std::string_view text(name);
    // Cuts a longer name at SpecialNameLength instead of running over the buffer.
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), locations::SpecialNameLength),
                slot.name.begin());
    slot.latitude = static_cast<std::int16_t>(latitude);
    slot.longitude = static_cast<std::int16_t>(longitude);
    slot.timeZone = static_cast<std::int16_t>(zone);
}

profile::ProfileContents parse(const std::string& text) {
    return parseProfile(text, builtInDatabase());
}

// Resolves the selection as the lists show it. The at() throws on an index outside the area, so a
// bad selection fails the test instead of reading past the list.
const char* selectedName(const profile::ProfileContents& contents) {
    const auto names = locations::areaEntryNames(builtInDatabase(), contents.specialPlaces,
                                                 contents.regionIndex, contents.areaIndex);
    return names.at(static_cast<std::size_t>(contents.placeIndex));
}

// A file that cannot be opened gives an empty string. Binary mode keeps line ends as they are,
// which the byte comparisons need.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces any older content. The temporary stream is closed at the end of the statement, so the
// text is on file when the function returns.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Pins the exact text, since existing profiles depend on its columns. Indices are written as
// letters from A, and default contents give A A A, printer 46 and LPT1.
TEST(ProfileFormat, DefaultsAndPlaceLines) {
    profile::ProfileContents contents;
    EXPECT_EQ(formatProfile(contents),
              std::string("A A A  46 LPT1        LAT    LON  TimeZone \n") + Ruler);
    addSpecial(contents.specialPlaces, "Camp", 4305, 7113, 5);
    // Exactly 20 characters, the widest name: it fills its field and leaves a single blank before
    // the latitude.
    addSpecial(contents.specialPlaces, "Twenty characters xy", 4600, 7000, 10);
    EXPECT_EQ(formatProfile(contents),
              std::string("A A A  46 LPT1        LAT    LON  TimeZone \n") + Ruler +
                  "Camp                 43,05  71,13  5\n" +
                  "Twenty characters xy 46,00  70,00 10\n");
}

// Sends contents through formatProfile and parseProfile and expects them back, apart from blanks
// at the front of a name.
TEST(ProfileFormat, RoundTrip) {
    profile::ProfileContents contents;
    // An index equal to the number of inland regions is the first group after them.
    contents.regionIndex = static_cast<int>(builtInDatabase().regions.size()); // coastal group
    contents.areaIndex = 0;
    contents.placeIndex = 9;
    contents.printer.printerIndex = 123;
    contents.printer.portName = "F0312.DAT";
    // The blanks are written but dropped on reading, so the name comes back as "Lead blanks". A
    // name that is empty altogether is kept as a place of its own.
    addSpecial(contents.specialPlaces, "  Lead blanks", 4312, 7132, 5);
    addSpecial(contents.specialPlaces, "Trout Pond", 4200, 7300, 10);
    addSpecial(contents.specialPlaces, "", 4459, 7259, 7);
    const auto back = parse(formatProfile(contents));
    EXPECT_EQ(back.regionIndex, contents.regionIndex);
    EXPECT_EQ(back.areaIndex, 0);
    EXPECT_EQ(back.placeIndex, 9);
    EXPECT_EQ(back.printer.printerIndex, 123);
    EXPECT_EQ(back.printer.portName, "F0312.DAT");
    ASSERT_EQ(back.specialPlaces.count, 3);
    const char* names[] = {"Lead blanks", "Trout Pond", ""};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& in = contents.specialPlaces.slots[i];
        const auto& out = back.specialPlaces.slots[i];
        EXPECT_STREQ(out.name.data(), names[i]);
        EXPECT_EQ(out.latitude, in.latitude);
        EXPECT_EQ(out.longitude, in.longitude);
        EXPECT_EQ(out.timeZone, in.timeZone);
    }
    // a special place as the selection survives too
    contents.areaIndex = static_cast<int>(builtInDatabase().coastalAreas.size());
    // The area one past the coastal areas is the special places, and index 2 is the third of them,
    // the one without a name.
    contents.placeIndex = 2;
    const auto special = parse(formatProfile(contents));
    EXPECT_EQ(special.areaIndex, contents.areaIndex);
    EXPECT_EQ(special.placeIndex, 2);
}

// The index and the port are judged apart: an index outside 0 to 123 falls back to 46 and keeps
// the port, and a bad port falls back to LPT1 and keeps the index. If the index is not a number,
// the line is no settings line and both take their defaults.
TEST(ProfileSettings, PrinterIndexAndPort) {
    struct Row {
        const char* line;
        int printer;
        const char* port;
    };
    constexpr Row rows[] = {
        { "A A A 124 COM2        LAT    LON  TimeZone ",  46,      "COM2"},
        { "A A A  -1 COM2        LAT    LON  TimeZone ",  46,      "COM2"},
        { "A A A 123 LPT3        LAT    LON  TimeZone ", 123,      "LPT3"},
        {"A A A 999999999999999999 LPT2               ",  46,      "LPT2"},
        { "A A A   0 PRN         LAT    LON  TimeZone ",   0,      "LPT1"},
        { "A A A   7 F0105.DAT   LAT    LON  TimeZone ",   7, "F0105.DAT"},
        { "A A A   7 F../x       LAT    LON  TimeZone ",   7,      "LPT1"},
        { "A A A   7 F/etc/pass  LAT    LON  TimeZone ",   7,      "LPT1"},
        { "A A A   7 F01050DAT   LAT    LON  TimeZone ",   7,      "LPT1"},
        { "A A A   7 COM5        LAT    LON  TimeZone ",   7,      "LPT1"},
        { "A A A   7 LPT4        LAT    LON  TimeZone ",   7,      "LPT1"},
        { "A A A   7 LPT1.txt    LAT    LON  TimeZone ",   7,      "LPT1"},
        { "A A A   7 com2        LAT    LON  TimeZone ",   7,      "LPT1"},
        {                              "A A A   9 COM4",   9,      "COM4"},
 // Not a settings line: the defaults of a missing profile.
        { "A A A  xx LPT2        LAT    LON  TimeZone ",  46,      "LPT1"},
        {                                            "",  46,      "LPT1"},
        {                     "garbage\x01\x02 12 LPT2",  46,      "LPT1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const auto contents = parse(std::string(row.line) + "\n" + Ruler);
        EXPECT_EQ(contents.printer.printerIndex, row.printer);
        EXPECT_EQ(contents.printer.portName, row.port);
    }
    EXPECT_TRUE(profile::validPortName("COM1"));
    EXPECT_FALSE(profile::validPortName("F1234.DA"));
    EXPECT_FALSE(profile::validPortName(""));
}

// Letters count from A as 0, so D is region 3, the coastal group. A selection that does not exist,
// or that names a heading, must move to an entry that can be selected: D A A gives place 1 because
// entry 0 is a heading.
TEST(ProfileSettings, SelectionIsValidated) {
    const int coastal = static_cast<int>(builtInDatabase().regions.size());
    struct Row {
        // The region, area and place letters as they stand at the start of the settings line.
        const char* letters;
        // Adds one place to the text, which makes the special places area usable; without it that
        // area is empty and cannot stay selected.
        bool withSpecial;
        int region, area, place;
        // The name the selection must lead to, or null where just the indices are compared.
        const char* name;
    };
    const Row rows[] = {
        {"D B A", false,     coastal,  0, 1,      ".   Jaffrey Point"}, // empty special places
        {"D A A", false,     coastal,  0, 1,      ".   Jaffrey Point"}, // entry 0 is a heading
        {"D A H", false,     coastal,  0, 8,   ".   Atlantic Heights"},
        {"D B A",  true,     coastal,  1, 0,                   "Camp"},
        {"D B B",  true,     coastal,  1, 0,                   "Camp"}, // beyond the table
  // the previous release: its stations' area, then its special places
        {"D B H", false,     coastal,  0, 1,      ".   Jaffrey Point"},
        {"D C A",  true,     coastal,  1, 0,                   "Camp"},
        {"D D A", false,     coastal,  0, 1,      ".   Jaffrey Point"}, // beyond the special places
        {"E A C", false, coastal + 1,  0, 2,              "Wiscasset"}, // the stations
        {"E M A",  true, coastal + 1, 12, 0,                   "Camp"}, // their special places
        {"E N A", false, coastal + 1,  0, 0, "Sheepscot (blw rapids)"}, // area beyond them
        {"F A A", false, coastal + 2,  0, 0,  "Maine Kennebec Bridge"}, // the current stations
        {"F R A",  true, coastal + 2, 17, 0,                   "Camp"}, // their special places
        {"G A A", false,           0,  0, 0,           "Allens Mills"}, // region beyond them
        {"A R A", false,           0,  0, 0,           "Allens Mills"}, // region 0's special places, none
        {"A R A",  true,           0, 17, 0,                   "Camp"},
        {"A S A", false,           0,  0, 0,           "Allens Mills"}, // area beyond the special places
        {"a a a", false,           0,  0, 0,           "Allens Mills"},
        {"@ A A", false,           0,  0, 0,           "Allens Mills"}, // negative region
        {"B A B", false,           1,  0, 1,                  nullptr},
        {"A A Z", false,           0,  0, 0,           "Allens Mills"}, // past the area's places
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.letters) + (row.withSpecial ? " with a place" : ""));
        // Builds a whole profile around the letters with a valid printer and port, so nothing else
        // can cause a fallback.
        std::string text =
            std::string(row.letters) + "  46 LPT1        LAT    LON  TimeZone \n" + Ruler;
        if (row.withSpecial)
            text += "Camp                 43,05  71,13  5\n";
        const auto contents = parse(text);
        EXPECT_EQ(contents.regionIndex, row.region);
        EXPECT_EQ(contents.areaIndex, row.area);
        EXPECT_EQ(contents.placeIndex, row.place);
        // EXPECT_STREQ treats null as a value to compare, so rows without a name must skip it.
        if (row.name) {
            EXPECT_STREQ(selectedName(contents), row.name);
        }
    }
}

// One bad line must cost just itself: the good places after it are still read, in order. The
// accepted limits are part of the check, latitude 42,00 to 46,00, longitude 70,00 to 73,00 and
// zone 5 to 10, each tested at both ends.
TEST(ProfilePlaces, InvalidLinesAreDropped) {
    const std::string text = std::string("A A A  46 LPT1        LAT    LON  TimeZone \n") +
                             "Ruler Look-alike     43,05  71,13  5\n" // line 2 is never a place
                             "Too far south        41,59  71,13  5\n"
                             "Zone four            43,05  71,13  4\n"
                             "Zone eleven          43,05  71,13 11\n"
                             "Minutes 75           42,75  71,13  5\n"
                             "Negative minutes     43,-5  71,13  5\n"
                             "Blank before comma   43 ,05  71,13  5\n"
                             "Unreadable           43,05  71,xx  5\n"
                             "#Heading             43,05  71,13  5\n"
                             "-Separator           43,05  71,13  5\n"
                             "Short line\n"
                             "\n"
                             "Good one               43,5   71,13  6\r\n"
                             "Limits               46,00  73,00 10\n"
                             "Other limits         42,00  70,00  5";
    const auto contents = parse(text);
    // Fatal, because the slots are read by number below.
    ASSERT_EQ(contents.specialPlaces.count, 3);
    const auto& good = contents.specialPlaces.slots[0];
    EXPECT_STREQ(good.name.data(), "Good one");
    // The minutes are read as a number, so 43,5 means five minutes and gives 4305, not 4350. The
    // line also shows that shifted columns and a carriage return at the end do no harm.
    EXPECT_EQ(good.latitude, 4305);
    EXPECT_EQ(good.longitude, 7113);
    EXPECT_EQ(good.timeZone, 6);
    EXPECT_STREQ(contents.specialPlaces.slots[1].name.data(), "Limits");
    EXPECT_STREQ(contents.specialPlaces.slots[2].name.data(), "Other limits"); // no line end
}

TEST(ProfilePlaces, NameEndsAtATerminator) {
    std::string line = "Camp                 43,05  71,13  5\n";
    // Puts a terminator among the blanks that pad the name. The blanks before it must still be
    // trimmed, or the name would be "Camp" followed by blanks.
    line[10] = '\0';
    // A settings line that stops after the port is accepted as well.
    const auto contents = parse(std::string("A A A  46 LPT1\n") + Ruler + line);
    ASSERT_EQ(contents.specialPlaces.count, 1);
    EXPECT_STREQ(contents.specialPlaces.slots[0].name.data(), "Camp"); // no trailing blanks
}

// Thirty valid lines are more than the table holds. The first ones must be kept in order and the
// rest ignored, without writing past the slots.
TEST(ProfilePlaces, NeverMoreThanTheTable) {
    std::string text = std::string("A A A  46 LPT1        LAT    LON  TimeZone \n") + Ruler;
    for (int i = 0; i < 30; ++i) {
        char line[64];
        // The number is padded to 14 characters, which with "Place " fills the 20 name columns.
        // The minutes equal the line number, so each slot shows which line it came from.
        std::snprintf(line, sizeof line, "Place %-14d 43,%02d  71,13  5\n", i, i);
        text += line;
    }
    const auto contents = parse(text);
    ASSERT_EQ(contents.specialPlaces.count, locations::MaxSpecialPlaces);
    for (int i = 0; i < locations::MaxSpecialPlaces; ++i)
        EXPECT_EQ(contents.specialPlaces.slots[i].latitude, 4300 + i);
}

// Gives each test a directory of its own with the profile's path in it. The profile is not created
// here, so a test starts without one unless it writes it.
class ProfileFile : public ::testing::Test {
  protected:
    // Kept because saveProfile takes it as the starting point for telling this run's changes from
    // those already on disk.
    profile::ProfileContents loaded_; // what the test's run read
    void SetUp() override {
        char pattern[] = "/tmp/profile_test_XXXXXX";
        // mkdtemp replaces the X characters in place, which is why the pattern is a writable
        // array. A failure here is fatal and keeps the test body from running.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        file_ = dir_ / "userpro.fil";
    }
    void TearDown() override {
        // Some tests take write permission from the directory; without giving it back, its files
        // could not be removed by an ordinary user.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }

    // r-x for everyone: nobody but root can make or replace files in it.
    static void makeReadOnly(const fs::path& dir) {
        // The execute bits stay, since without them the files inside could not be reached at all
        // and a test would fail for the wrong reason.
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read |
                                 fs::perms::others_exec);
    }

    // Already in the exact form that formatProfile writes, so loading and saving it unchanged must
    // give the same bytes. D A J is region 3, area 0, place 9.
    static std::string sample() {
        return std::string("D A J  12 COM3        LAT    LON  TimeZone \n") + Ruler +
               "Camp                 43,05  71,13  5\n";
    }

    fs::path dir_;
    fs::path file_;
};

// Without a file the defaults are put into the shared records, and a first save creates the
// profile from them.
TEST_F(ProfileFile, MissingFileGivesDefaults) {
    loaded_ = profile::loadProfile(file_);
    const auto& location = locations::currentLocation();
    EXPECT_STREQ(location.placeName, "Allens Mills");
    EXPECT_EQ(location.latitude, 4325);
    EXPECT_EQ(printing::printerSettings().printerIndex, 46);
    EXPECT_EQ(printing::printerSettings().portName, "LPT1");
    EXPECT_EQ(locations::specialPlaces().count, 0);
    // Checked before the save: asking whether the profile can be written must succeed for a file
    // that does not exist yet.
    EXPECT_TRUE(profile::openProfileForWriting(file_).ok());
    EXPECT_FALSE(fs::exists(file_)); // checking creates nothing
    ASSERT_TRUE(profile::saveProfile(loaded_, file_).ok());
    EXPECT_EQ(readFile(file_),
              std::string("A A A  46 LPT1        LAT    LON  TimeZone \n") + Ruler);
}

// Goes through the normal order of a run: load, check that the file can be written, save. Loading
// must reach the shared records, not just the returned contents.
TEST_F(ProfileFile, LoadSetsTheSharedRecordsAndSaveWritesThemBack) {
    writeFile(file_, sample());
    loaded_ = profile::loadProfile(file_);
    const auto& location = locations::currentLocation();
    EXPECT_STREQ(location.placeName, ".   Dover Point");
    EXPECT_TRUE(locations::isTidePlace(locations::currentLocation(), locations::builtInDatabase()));
    EXPECT_EQ(location.tideTimeOffset, 130);
    EXPECT_EQ(printing::printerSettings().printerIndex, 12);
    EXPECT_EQ(printing::printerSettings().portName, "COM3");
    ASSERT_EQ(locations::specialPlaces().count, 1);

    // The check opens the path for writing, so the next comparison makes sure it did not cut the
    // old text.
    ASSERT_TRUE(profile::openProfileForWriting(file_).ok());
    EXPECT_EQ(readFile(file_), sample()); // not emptied
    ASSERT_TRUE(profile::saveProfile(loaded_, file_).ok());
    EXPECT_EQ(readFile(file_), sample());
    std::size_t files = 0;
    // Counting the directory entries catches a temporary file that a comparison of the profile
    // alone would miss.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_))
        ++files;
    EXPECT_EQ(files, 1u); // no temporary file left behind
}

// Until a save is made, the file on disk must not change, however the run ends.
TEST_F(ProfileFile, KillDuringTheRunKeepsTheOldProfile) {
    writeFile(file_, sample());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child has its own copy of the shared records. It goes as far as a changed run would,
    // then kills itself, so no clean-up code gets a chance to save.
    if (child == 0) {
        loaded_ = profile::loadProfile(file_);
        if (!profile::openProfileForWriting(file_).ok())
            ::_exit(1);
        // A change that would remove Camp from the file if it were written.
        locations::specialPlaces().count = 0;
        ::raise(SIGKILL);
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Tells the intended kill from the child's own exit code 1, which means the write check had
    // failed.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(readFile(file_), sample());
}

// The child saves two profiles in turn until it is killed at a moment nobody chooses. Whatever
// that moment is, the file must hold one of the two texts complete, not a mixture or a part.
TEST_F(ProfileFile, KillDuringSavingLeavesOneWholeProfile) {
    writeFile(file_, sample());
    const std::string first = sample();
    const std::string second = std::string("A A A  46 LPT1        LAT    LON  TimeZone \n") + Ruler;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        loaded_ = profile::loadProfile(file_);
        // There is no end condition: the child leaves by being killed, or by the exit below if a
        // save fails.
        for (int i = 0;; ++i) {
            auto& location = locations::currentLocation();
            location.regionIndex = location.areaIndex = location.placeIndex = 0;
            // Changing the count alone is enough, as slot 0 still holds Camp from the load and
            // comes back when the count returns to 1.
            locations::specialPlaces().count = i % 2 == 0 ? 0 : 1;
            if (i % 2 == 1) {
                // Region 3 and place 9 with area 0 are the letters D A J, so odd turns write the
                // sample and even turns the second text.
                location.regionIndex = 3;
                location.placeIndex = 9;
                printing::printerSettings() = {12, "COM3"};
            } else {
                printing::printerSettings() = {46, "LPT1"};
            }
            if (!profile::saveProfile(loaded_, file_).ok())
                ::_exit(1);
        }
    }
    // Leaves time for many saves. If the kill came before the first of them, the file would still
    // hold the first text and the test would pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving loop stopped by itself";
    const std::string left = readFile(file_);
    EXPECT_TRUE(left == first || left == second) << left;
}

TEST_F(ProfileFile, UnwritableProfileIsRefusedAndKept) {
    // Tests run as root, for whom permission bits do not forbid writing. A directory that
    // cannot hold files is made instead by putting the profile's path under a regular file;
    // a profile that is a directory stands for one that cannot be opened for writing.
    writeFile(dir_ / "plain", "x");
    // The parent of this path is a regular file, so neither the profile nor a temporary beside it
    // can be created.
    EXPECT_FALSE(profile::openProfileForWriting(dir_ / "plain" / "userpro.fil").ok());
    EXPECT_FALSE(profile::saveProfile(loaded_, dir_ / "plain" / "userpro.fil").ok());

    // Now the profile's own name is a directory; both calls must refuse it and leave it where it
    // is.
    fs::create_directory(file_);
    EXPECT_FALSE(profile::openProfileForWriting(file_).ok());
    EXPECT_FALSE(profile::saveProfile(loaded_, file_).ok());
    EXPECT_TRUE(fs::is_directory(file_));
}

using test_support::holdsWithoutRoot;

TEST_F(ProfileFile, ReadOnlyProfileIsRefusedAndKept) {
    // A read-only file in a directory the user may not write: refused, and left unchanged.
    writeFile(file_, sample());
    fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    makeReadOnly(dir_);
    // A local copy lets the lambda capture the path alone and not the fixture.
    const fs::path file = file_;
    // The access call proves that the user really may not write the file, so that the refusal
    // cannot be passed by a check that ran with too many rights.
    EXPECT_TRUE(holdsWithoutRoot([file] {
        return ::access(file.c_str(), W_OK) != 0 && !profile::openProfileForWriting(file).ok();
    }));
    EXPECT_EQ(readFile(file_), sample());
}

TEST_F(ProfileFile, WritableFileInAReadOnlyDirectoryIsRewrittenInPlace) {
    // No new file can be made beside it, but the file itself takes writing.
    writeFile(file_, sample());
    // The file itself is open to everyone while its directory is not, so replacing it through a
    // new file is impossible and writing into it is the one way left.
    fs::permissions(file_, fs::perms::all);
    makeReadOnly(dir_);
    const fs::path file = file_;
    EXPECT_TRUE(holdsWithoutRoot([file] {
        // Loads inside the lambda, so the records that are changed and saved are set up in the
        // same place where the test runs without root.
        profile::ProfileContents loaded = profile::loadProfile(file);
        if (!profile::openProfileForWriting(file).ok())
            return false;
        // Removing Camp makes the new text shorter than the old one, so the comparison also shows
        // that no old tail is left behind.
        locations::specialPlaces().count = 0;
        return profile::saveProfile(loaded, file).ok();
    }));
    EXPECT_EQ(readFile(file_),
              std::string("D A J  12 COM3        LAT    LON  TimeZone \n") + Ruler);
    // A missing profile there cannot be made at all.
    const fs::path missing = dir_ / "other.fil";
    EXPECT_TRUE(
        holdsWithoutRoot([missing] { return !profile::openProfileForWriting(missing).ok(); }));
}

TEST_F(ProfileFile, UnreadableOrOversizedProfileIsRefusedAndKept) {
    // Either would be replaced by the defaults at the end, losing the special places.
    writeFile(file_, sample());
    fs::permissions(file_, fs::perms::owner_write | fs::perms::group_write |
                               fs::perms::others_write); // 0222
    // The directory allows everything, so the missing read permission on the file is the one
    // reason left for refusing it.
    fs::permissions(dir_, fs::perms::all);
    const fs::path file = file_;
    EXPECT_TRUE(holdsWithoutRoot([file] { return !profile::openProfileForWriting(file).ok(); }));
    // Gives the test back its read access, needed to compare the contents.
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readFile(file_), sample());

    // Longer than the limit by the length of the sample, though the part that matters comes first.
    // Such a file must be rejected whole, not read up to the limit.
    const std::string big = sample() + std::string(profile::MaxProfileBytes, ' ');
    writeFile(file_, big);
    loaded_ = profile::loadProfile(file_);
    EXPECT_EQ(locations::specialPlaces().count, 0) << "an oversized profile was read";
    // The user gets the particular reason, and the file keeps its full length.
    EXPECT_EQ(profile::openProfileForWriting(file_).message, profile::ProfileTooLargeMessage);
    EXPECT_EQ(fs::file_size(file_), big.size());

    // Filled up to exactly MaxProfileBytes: the limit itself is still allowed, and the trailing
    // blanks do not cost the place.
    writeFile(file_, sample() + std::string(profile::MaxProfileBytes - sample().size(), ' '));
    loaded_ = profile::loadProfile(file_);
    EXPECT_EQ(locations::specialPlaces().count, 1);
    EXPECT_TRUE(profile::openProfileForWriting(file_).ok());
}

// Saving must change the file the link points to. Replacing the path by a new file would leave the
// user with a plain file and an outdated target.
TEST_F(ProfileFile, LinkedProfileIsWrittenThroughToItsTarget) {
    fs::create_directory(dir_ / "kept");
    writeFile(dir_ / "kept" / "profile", sample());
    // The target is relative, so it is found from the link's directory and not from the current
    // one.
    fs::create_symlink("kept/profile", file_);
    loaded_ = profile::loadProfile(file_);
    EXPECT_EQ(locations::specialPlaces().count, 1);
    ASSERT_TRUE(profile::openProfileForWriting(file_).ok());
    locations::specialPlaces().count = 0;
    ASSERT_TRUE(profile::saveProfile(loaded_, file_).ok());
    EXPECT_TRUE(fs::is_symlink(file_));
    EXPECT_EQ(readFile(dir_ / "kept" / "profile"),
              std::string("D A J  12 COM3        LAT    LON  TimeZone \n") + Ruler);
}

TEST_F(ProfileFile, SaveKilledOrRefusedMidWriteKeepsTheOldProfile) {
    writeFile(file_, sample());
    const fs::path file = file_;
    // A complete run that removes Camp, so a save that went through would be visible in the file.
    // It captures just the path.
    const auto save = [file] {
        profile::ProfileContents loaded = profile::loadProfile(file);
        locations::specialPlaces().count = 0;
        return profile::saveProfile(loaded, file).ok();
    };
    // A full disk: the old profile and nothing else.
    EXPECT_TRUE(test_support::writeWithFileLimit(20, Interruption::Refused, save).reportedFailure);
    // The limit of 20 bytes is less than the settings line alone, so the write cannot finish and
    // the old text must remain.
    EXPECT_EQ(readFile(file_), sample());
    EXPECT_EQ(test_support::namesIn(dir_), std::vector<std::string>{"userpro.fil"});
    // Killed inside the write: the old profile, and a temporary that the next start removes.
    EXPECT_TRUE(test_support::writeWithFileLimit(20, Interruption::Killed, save).killedInWrite);
    EXPECT_EQ(readFile(file_), sample());
    // The second name is the unfinished temporary: a killed process cannot remove it.
    EXPECT_EQ(test_support::namesIn(dir_).size(), 2u);
    // Returns how many files it removed, and must leave the profile itself alone.
    EXPECT_EQ(profile::removeStaleTemporaries(file_), 1);
    EXPECT_EQ(test_support::namesIn(dir_), std::vector<std::string>{"userpro.fil"});
}

// A merge has three inputs: what this run loaded, what it holds now, and what is on disk now. A
// difference between the first two is this run's change and is applied to the third; the rest of
// the disk's contents stays.
TEST(ProfileMerge, OnlyThisRunsChangesAreAppliedToWhatIsOnDisk) {
    profile::ProfileContents loaded = parse(std::string("A A A  46 LPT1\n") + Ruler +
                                            "Camp                 43,05  71,13  5\n"
                                            "Lake                 43,30  71,30  5\n");
    // Both changes start from the same loaded contents, as if two programs had been opened on one
    // profile.
    struct Case {
        const char* what;
        std::function<void(profile::ProfileContents&)> thisRun; // from loaded
        std::function<void(profile::ProfileContents&)> another; // saved meanwhile, from loaded
        std::function<void(const profile::ProfileContents&)> check;
    };
    const auto names = [](const profile::ProfileContents& c) {
        std::vector<std::string> out;
        for (int i = 0; i < c.specialPlaces.count; ++i)
            out.emplace_back(c.specialPlaces.slots[i].name.data());
        return out;
    };
    // Closes the gap by moving the later slots one place forward, then lowers the count. It needs
    // at least one place in the table.
    const auto removeFirst = [](profile::ProfileContents& c) {
        auto& t = c.specialPlaces;
        std::copy(t.slots.begin() + 1, t.slots.begin() + t.count, t.slots.begin());
        --t.count;
    };
    const Case cases[] = {
        {               "one's printer, the other's places",[](auto& c) { c.printer.printerIndex = 12; },
         [](auto& c) { addSpecial(c.specialPlaces, "Pond", 4400, 7200, 5); },
         [&](const auto& m) {
         // The printer comes from this run, while Pond, which this run did not know, survives from
         // the disk.
         EXPECT_EQ(m.printer.printerIndex, 12);
         EXPECT_EQ(names(m), (std::vector<std::string>{"Camp", "Lake", "Pond"}));
         }             },
        {                                 "both add places", [](auto& c) { addSpecial(c.specialPlaces, "Brook", 4310, 7110, 5); },
         [](auto& c) { addSpecial(c.specialPlaces, "Pond", 4400, 7200, 5); },
         [&](const auto& m) {
         // Added places go after those on disk, so Pond, saved first, comes before Brook.
         EXPECT_EQ(names(m), (std::vector<std::string>{"Camp", "Lake", "Pond", "Brook"}));
         EXPECT_EQ(m.printer.printerIndex, 46);
         }             },
        {"this run removes one, the other changes the port",                                                          removeFirst,
         [](auto& c) { c.printer.portName = "COM2"; },
         [&](const auto& m) {
         // Camp is still on disk but must go, because this run removed it; the other's port is
         // kept.
         EXPECT_EQ(names(m), std::vector<std::string>{"Lake"});
         EXPECT_EQ(m.printer.portName, "COM2");
         }             },
        {             "the other removed one this run kept",                          [](auto& c) { c.printer.printerIndex = 3; },
         removeFirst, [&](const auto& m) {
 // The reverse case: Camp is still in this run, unchanged since loading, so that must not count as
 // adding it again.
 EXPECT_EQ(names(m), std::vector<std::string>{"Lake"});
 EXPECT_EQ(m.printer.printerIndex, 3);
 }},
        {               "this run's place follows its slot",
         [](auto& c) {
         c.regionIndex = 0;
         // The index one past the region's areas selects the special places.
         c.areaIndex = static_cast<int>(builtInDatabase().regions[0].areas.size());
         c.placeIndex = 1; // Lake
         }, removeFirst,
         [&](const auto& m) {
         // Lake was in slot 1 and moves to slot 0 when Camp disappears. The selection has to
         // follow the place and not the number, or it would point past the end.
         EXPECT_STREQ(selectedName(m), "Lake");
         EXPECT_EQ(m.placeIndex, 0);
         }             },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Separate copies, so that neither change is seen by the other and loaded stays the common
        // starting point for all cases.
        profile::ProfileContents current = loaded, onDisk = loaded;
        c.thisRun(current);
        c.another(onDisk);
        // Passes the other's contents through the file format, as they would arrive from a profile
        // saved and read again.
        onDisk = parse(formatProfile(onDisk));
        c.check(profile::mergeProfile(loaded, current, onDisk, builtInDatabase()));
    }
}

// droppedLines decides whether the user is told and a backup is made, so lines that carry nothing
// must not count while lost ones must.
TEST(ProfileMerge, UnusableLinesAreCounted) {
    const std::string first = "A A A  46 LPT1\n";
    std::string full = first + Ruler;
    // One line more than the table can take: 21 are kept and the last counts as dropped, though it
    // is valid by itself.
    for (int i = 0; i < 22; ++i)
        full += "Place " + std::string(1, static_cast<char>('a' + i)) + std::string(14, ' ') +
                " 43,05  71,13  5\n";
    struct Case {
        std::string text;
        int dropped;
    };
    // An empty last line costs nothing. A cut-off place, minutes of 75 and an unreadable settings
    // line count as one each.
    const Case cases[] = {
        {                            first + Ruler + "Camp                 43,05  71,13  5\n", 0},
        {                          first + Ruler + "Camp                 43,05  71,13  5\n\n", 0},
        {                            first + Ruler + "Camp                 43,75  71,13  5\n", 1}, // minutes 75
        {   first + Ruler + "Camp                 43,05  71,13  5\nLake                 43,0", 1},
        {                                                                                full, 1}, // the 22nd
        {"\x01\x02 corrupt\n" + std::string(Ruler) + "Camp                 43,05  71,13  5\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse(c.text).droppedLines, c.dropped);
    }
}

// Saving writes just what was understood, so a line that could not be read would be lost for good.
// The old file is therefore kept under its name with .bak added.
TEST_F(ProfileFile, ASaveThatDropsLinesKeepsTheOldFileAsABackup) {
    // The latitude 99,99 is out of range, so this line is dropped on reading while Camp stays.
    const std::string old = sample() + "Bad Place            99,99  71,13  5\n";
    writeFile(file_, old);
    loaded_ = profile::loadProfile(file_);
    EXPECT_EQ(profile::profileNotice(loaded_, file_), "1 bad line in " + file_.filename().string() +
                                                          ": kept in " + file_.filename().string() +
                                                          ".bak");
    // After the save the profile has just the good lines, and the backup has the old bytes,
    // including the bad one.
    ASSERT_TRUE(profile::saveProfile(loaded_, file_).ok());
    EXPECT_EQ(readFile(file_), sample());
    EXPECT_EQ(readFile(file_.string() + ".bak"), old);
    // A clean profile makes no backup and no notice.
    fs::remove(file_.string() + ".bak");
    // Loads again, because the count of dropped lines belongs to the contents in loaded_ and would
    // still be 1 from the first load.
    loaded_ = profile::loadProfile(file_);
    EXPECT_EQ(profile::profileNotice(loaded_, file_), "");
    ASSERT_TRUE(profile::saveProfile(loaded_, file_).ok());
    // The earlier backup was deleted above, so one found here would have been made by this clean
    // save.
    EXPECT_FALSE(fs::exists(file_.string() + ".bak"));
}

// Two runs share one profile and save one after the other. The second must add its change to what
// the first left, not write back its own older view.
TEST_F(ProfileFile, TwoInstancesKeepEachOthersChanges) {
    writeFile(file_, sample());
    // Both start from the same file; each child waits for its turn to save.
    int turn[2][2];
    // The pipes are made before the forks, so that parent and children share them.
    ASSERT_EQ(::pipe(turn[0]), 0);
    ASSERT_EQ(::pipe(turn[1]), 0);
    // The parent gets the child's number back at once. The child loads, makes its change, waits
    // for one byte on its pipe, then saves and exits. It ends through _exit, so it does not return
    // into the test or run the fixture's clean-up.
    const auto instance = [&](int which, const std::function<void()>& change) {
        const pid_t child = ::fork();
        if (child != 0)
            return child;
        loaded_ = profile::loadProfile(file_);
        change();
        char go = 0;
        // Blocks until the parent gives the turn. Code 3 marks a lost pipe, apart from code 1 for
        // a failed save.
        if (::read(turn[which][0], &go, 1) != 1)
            ::_exit(3);
        ::_exit(profile::saveProfile(loaded_, file_).ok() ? 0 : 1);
    };
    const pid_t printer = instance(0, [] { printing::printerSettings().printerIndex = 99; });
    const pid_t places = instance(1, [] {
        addSpecial(locations::specialPlaces(), "Pond", 4400, 7200, 5);
        addSpecial(locations::specialPlaces(), "Brook", 4310, 7110, 5);
    });
    // The printer's run saves last although it knows nothing of Pond and Brook, which is the order
    // that would lose them without a merge.
    for (int which : {1, 0}) { // the places first, then the printer
        ASSERT_EQ(::write(turn[which][1], "g", 1), 1);
        int status = 0;
        // Waits for the child to finish before the next one gets its turn, so the two saves do not
        // overlap.
        ASSERT_EQ(::waitpid(which == 0 ? printer : places, &status, 0),
                  which == 0 ? printer : places);
        // Code 0 means the save was reported as done; a crash or any other code ends the test
        // here.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int(&fds)[2] : turn) {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    // Printer 99 comes from one child and the two new places from the other, while the selection,
    // the port and Camp are as both found them.
    EXPECT_EQ(readFile(file_), std::string("D A J  99 COM3        LAT    LON  TimeZone \n") +
                                   Ruler +
                                   "Camp                 43,05  71,13  5\n"
                                   "Pond                 44,00  72,00  5\n"
                                   "Brook                43,10  71,10  5\n");
}

} // namespace
