# libFuzzer targets, built by the `fuzz` preset (clang, with the sanitizers) and run by
# `make fuzz`. Each target is a tests/<folder>/*_fuzz.cpp that defines LLVMFuzzerTestOneInput
# and links the library it feeds.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TIDEWICK_FUZZ needs clang: use `cmake --preset fuzz`")
endif()

add_executable(profile_fuzz ${PROJECT_SOURCE_DIR}/tests/profile/profile_fuzz.cpp)
target_link_libraries(profile_fuzz PRIVATE profile project_warnings)
target_link_options(profile_fuzz PRIVATE -fsanitize=fuzzer)
