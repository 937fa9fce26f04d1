/*
 * Starts the program's profile loading in a scratch folder seeded with leftover files and checks
 * which names survive. The fixture makes and deletes the folder; the test makes it current because
 * the profile is given by file name alone.
 */
#include "profile/profile.h"
#include "shell/shell.h"
#include "tests/support/interrupted_write.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The program started in an empty folder of its own, its current directory while it runs.
class ProgramStart : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/program_start_test_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_F(ProgramStart, RemovesOnlyTheProgramsOwnTemporaries) {
    // The current directory belongs to the whole process, so it is put back before the checks and
    // before TearDown removes the folder.
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    for (const char* name : {".userpro.fil.tidewick-Ab3dE9", "userpro.fil.qZ81xw",
                             ".F0303.DAT.tidewick-x1Y2z3", ".F1225.DAT.Kp0aZ9"})
        writeFile(dir_ / name, "left by a killed run");
    // Near misses: .F1325.DAT.Kp0aZ9 differs from the removed .F1225.DAT.Kp0aZ9 in one digit.
    for (const char* name : {"userpro.fil.backup", ".F1325.DAT.Kp0aZ9", "chart.png.Kp0aZ9"})
        writeFile(dir_ / name, "the user's own");
    shell::programParts(profile::ProfileFileName, tides::HeightUnit::Feet).loadProfile();
    fs::current_path(before);
    EXPECT_EQ(
        test_support::namesIn(dir_),
        (std::vector<std::string>{".F1325.DAT.Kp0aZ9", "chart.png.Kp0aZ9", "userpro.fil.backup"}));
}

} // namespace
