# tidewick_library(NAME [SOURCES pattern...] [EXCLUDE pattern...] DEPS dep...)
# A static library of a folder. Without SOURCES it takes every .cpp of the folder (main.cpp
# and the EXCLUDE patterns left out); with SOURCES only the files matching those patterns.
# A folder splits this way into its pure library and its dialogs (NAME_ui), each with its
# own link line. A library without sources yet becomes an interface library so that its
# dependants still link.
function(tidewick_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;EXCLUDE;DEPS" ${ARGN})
    if(ARG_SOURCES)
        set(patterns ${ARG_SOURCES})
    else()
        set(patterns *.cpp)
    endif()
    list(TRANSFORM patterns PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    file(GLOB sources CONFIGURE_DEPENDS ${patterns})
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    if(ARG_EXCLUDE)
        set(excluded_patterns ${ARG_EXCLUDE})
        list(TRANSFORM excluded_patterns PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
        file(GLOB excluded CONFIGURE_DEPENDS ${excluded_patterns})
        if(excluded)
            list(REMOVE_ITEM sources ${excluded})
        endif()
    endif()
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

# tidewick_tests(NAME LIBS lib... [UI_LIBS lib... UI_TESTS pattern...])
# The test binaries of a folder from tests/NAME/*_test.cpp: NAME_tests links only the folder's
# pure library (LIBS), which shows that it links without a terminal; the tests matching
# UI_TESTS (the dialogs') go into NAME_ui_tests, linking UI_LIBS.
function(tidewick_tests name)
    cmake_parse_arguments(ARG "" "" "LIBS;UI_LIBS;UI_TESTS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    file(GLOB fixtures CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fixture.cpp)
    set(ui_sources "")
    if(ARG_UI_TESTS)
        set(patterns ${ARG_UI_TESTS})
        list(TRANSFORM patterns PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
        file(GLOB ui_sources CONFIGURE_DEPENDS ${patterns})
        if(ui_sources)
            list(REMOVE_ITEM sources ${ui_sources})
        endif()
    endif()
    if(sources)
        tidewick_test_binary(${name}_tests "${sources};${fixtures}" "${ARG_LIBS}")
    endif()
    if(ui_sources)
        tidewick_test_binary(${name}_ui_tests "${ui_sources};${fixtures}" "${ARG_UI_LIBS}")
    endif()
endfunction()

function(tidewick_test_binary target sources libs)
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${libs} GTest::gtest_main GTest::gmock
                          project_warnings)
    target_compile_definitions(${target} PRIVATE
                               TIDEWICK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                               TIDEWICK_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}")
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "TIDEWICK_INSTANT_WAIT=1")
endfunction()

# tidewick_sanitized_programs(DIRECTORY): every program built under DIRECTORY (and its
# subdirectories) gets cmake/sanitizer_options.cpp; called once all targets exist.
function(tidewick_sanitized_programs directory)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/sanitizer_options.cpp)
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory ${subdirectories})
        tidewick_sanitized_programs(${subdirectory})
    endforeach()
endfunction()
