# tidewick_library(NAME DEPS dep...)
# One static library per folder, from every .cpp below it. A folder without
# sources yet becomes an interface library so that its dependants still link.
function(tidewick_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE project_warnings)
        target_compile_features(${name} PUBLIC cxx_std_20)
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# tidewick_tests(NAME LIBS lib...)
# One test binary per library from tests/NAME/*_test.cpp, linking only that library.
function(tidewick_tests name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/*_fixture.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name}_tests ${sources})
    target_link_libraries(${name}_tests PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock
                          project_warnings)
    target_compile_definitions(${name}_tests PRIVATE
                               TIDEWICK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                               TIDEWICK_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}")
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "TIDEWICK_INSTANT_WAIT=1")
endfunction()
