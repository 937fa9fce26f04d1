#pragma once
// A test of the report command's file outputs: runs the command with its messages thrown away,
// and gives it a file of its own to write, removed after each test.

#include "report/report.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

namespace report_test {

class ReportFile : public ::testing::Test {
  protected:
    // The file is <stem>_<process id><extension> in the temporary folder.
    ReportFile(std::string_view stem, std::string_view extension)
        : path((std::filesystem::temp_directory_path() /
                (std::string(stem) + "_" + std::to_string(::getpid()) + std::string(extension)))
                   .string()) {}
    void TearDown() override { std::filesystem::remove(path); }
    // The command's exit status; what it prints goes to a temporary file.
    static int run(std::vector<std::string_view> args) {
        std::FILE* sink = std::tmpfile();
        const int status = report::runCommand(args, sink, sink);
        std::fclose(sink);
        return status;
    }
    std::string path;
};

} // namespace report_test
