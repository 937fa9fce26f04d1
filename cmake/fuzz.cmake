# libFuzzer targets, built by the `fuzz` preset (clang, with the sanitizers) and run by
# `make fuzz`, each on its committed seed corpus tests/fuzz/corpus/<target>/. Each target is a
# tests/<folder>/*_fuzz.cpp that defines LLVMFuzzerTestOneInput and links the library it feeds.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TIDEWICK_FUZZ needs clang: use `cmake --preset fuzz`")
endif()

# tidewick_fuzz_target(NAME SOURCE LIBRARY [DEFINITION])
function(tidewick_fuzz_target name source library)
    add_executable(${name} ${PROJECT_SOURCE_DIR}/${source})
    target_link_libraries(${name} PRIVATE ${library} project_warnings)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    if(ARGC GREATER 3)
        target_compile_definitions(${name} PRIVATE ${ARGV3})
    endif()
endfunction()

tidewick_fuzz_target(profile_fuzz tests/profile/profile_fuzz.cpp profile)
tidewick_fuzz_target(terminal_input_fuzz tests/terminal/terminal_input_fuzz.cpp terminal)
tidewick_fuzz_target(time_zone_fuzz tests/platform/time_zone_fuzz.cpp platform)
tidewick_fuzz_target(tzif_fuzz tests/platform/time_zone_fuzz.cpp platform TIDEWICK_FUZZ_TZIF)
tidewick_fuzz_target(report_options_fuzz tests/report/report_options_fuzz.cpp report)
