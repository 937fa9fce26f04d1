// The floor of a C++ program's start-up on this machine: a trivial program that takes its
// arguments and prints one line through libstdc++'s string. Built twice (bench/CMakeLists.txt):
// startup_floor with libstdc++ and libgcc static and the shared C library, startup_floor_static
// fully static as the report is. bench/whole_runs.sh times the report against both.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    std::string line = "tidewick";
    for (std::string_view arg : args)
        line.append(" ").append(arg);
    line += '\n';
    return std::fputs(line.c_str(), stdout) >= 0 ? 0 : 1;
}
