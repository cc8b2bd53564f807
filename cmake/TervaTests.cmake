# One test executable per layer: tests/<layer>/ mirrors src/<layer>/. A layer's tests link
# only that layer and the ones below it. Tests of windows (tests/<area>/ui/)
# run offscreen against the Qt side, one executable per area.
find_package(GTest REQUIRED)

# Every test draws with the fonts this file names (installed by
# scripts/setup), never with whatever else the machine has: a face another
# package installs changed the widths a window test measured.
set(TERVA_TEST_FONTS ${PROJECT_SOURCE_DIR}/tests/support/fonts/fonts.conf)

# The tests' own code is checked for use after scope nowhere: that check
# poisons and unpoisons every scoped variable, and the assertion macros open
# scopes by the hundred, which made a quarter of a test unit's compile. The
# program's code keeps it; the tests keep every other check.
set(TERVA_TEST_CODE_OPTIONS "")
if(TERVA_SANITIZE)
  set(TERVA_TEST_CODE_OPTIONS -fno-sanitize-address-use-after-scope)
endif()

# The fresh program-wide objects in a temporary folder, scripted message boxes
# and recorded trace lines: the lowest layer's support.
add_library(terva_test_program STATIC ${PROJECT_SOURCE_DIR}/tests/support/test_program.cpp)
target_compile_options(terva_test_program PRIVATE ${TERVA_TEST_CODE_OPTIONS})
target_include_directories(terva_test_program PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(terva_test_program PUBLIC terva_base GTest::gtest GTest::gmock)
target_compile_definitions(terva_test_program PUBLIC TERVA_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/support/files")
target_precompile_headers(terva_test_program PUBLIC
  <gtest/gtest.h> <gmock/gmock.h> <string> <string_view> <vector> <functional> <memory>)

# Fakes of controls, forms and dialogs: runtime services' support.
file(GLOB TERVA_TEST_SUPPORT CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
list(REMOVE_ITEM TERVA_TEST_SUPPORT ${PROJECT_SOURCE_DIR}/tests/support/test_program.cpp)
add_library(terva_test_support STATIC ${TERVA_TEST_SUPPORT})
target_compile_options(terva_test_support PRIVATE ${TERVA_TEST_CODE_OPTIONS})
target_link_libraries(terva_test_support PUBLIC terva_test_program terva_runtime)
target_precompile_headers(terva_test_support REUSE_FROM terva_test_program)

# Qt tests start a QApplication before running; their support saves pictures
# and opens the demonstration season (made by the top CMakeLists).
add_library(terva_test_ui_main STATIC ${PROJECT_SOURCE_DIR}/tests/support/ui/ui_main.cpp
                                      ${PROJECT_SOURCE_DIR}/tests/support/ui/artefacts.cpp
                                      ${PROJECT_SOURCE_DIR}/tests/support/ui/demo_season.cpp
                                      ${PROJECT_SOURCE_DIR}/tests/support/ui/when_shown.cpp)
target_compile_options(terva_test_ui_main PRIVATE ${TERVA_TEST_CODE_OPTIONS})
target_link_libraries(terva_test_ui_main PUBLIC terva_qt terva_test_program terva_test_support GTest::gtest GTest::gmock)
target_compile_options(terva_test_ui_main PRIVATE ${TERVA_WARNINGS})
# Qt makes the window tests position independent, so they cannot share the
# core's precompiled headers; they share this one instead of each making its own.
target_precompile_headers(terva_test_ui_main PRIVATE <gtest/gtest.h> <gmock/gmock.h> <QtWidgets> <string> <vector>)

# The private print server, for any window test that prints to a real queue.
add_library(terva_test_cups STATIC ${PROJECT_SOURCE_DIR}/tests/support/ui/cups_daemon.cpp)
target_compile_options(terva_test_cups PRIVATE ${TERVA_TEST_CODE_OPTIONS})
target_link_libraries(terva_test_cups PUBLIC terva_test_program GTest::gtest)
# Its headers are the test program's: one precompiled copy, not a second.
target_precompile_headers(terva_test_cups REUSE_FROM terva_test_program)
target_link_libraries(terva_test_ui_main PUBLIC terva_test_cups)

# Each test executable wires the layers it links, as the program's top does.
function(terva_test_wiring target top)
  set(declarations "")
  set(calls "")
  foreach(layer ${TERVA_BUILT_LAYERS})
    if(DEFINED TERVA_LAYER_${layer}_WIRING)
      string(APPEND declarations "void ${TERVA_LAYER_${layer}_WIRING}();\n")
      string(APPEND calls "    ${TERVA_LAYER_${layer}_WIRING}();\n")
    endif()
    if(layer STREQUAL top)
      break()
    endif()
  endforeach()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/wiring/${target}_wiring.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT
"// Made by the build: the wiring of the layers this test links.
namespace terva {
${declarations}}
namespace terva::test {
void WireLayers() {
${calls}}
}  // namespace terva::test
")
  target_sources(${target} PRIVATE ${file})
endfunction()

# Registers an executable's tests with ctest, one per GoogleTest suite (see
# TervaTestSuites.cmake), listed afresh whenever the executable changes.
# ENVIRONMENT takes a list; PROPERTIES pairs go to every suite unchanged.
function(terva_discover_suites target)
  cmake_parse_arguments(arg "" "TEST_FILTER;TEST_LIST;PREFIX" "ENVIRONMENT;PROPERTIES" ${ARGN})
  list(APPEND arg_ENVIRONMENT "FONTCONFIG_FILE=${TERVA_TEST_FONTS}")
  if(NOT arg_TEST_LIST)
    set(arg_TEST_LIST ${target})
  endif()
  if(NOT arg_TEST_FILTER)
    set(arg_TEST_FILTER "*")
  endif()
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${arg_TEST_LIST}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${arg_TEST_LIST}_suites_include.cmake")
  string(REPLACE ";" " " properties "${arg_PROPERTIES}")
  file(GENERATE OUTPUT ${include_file} CONTENT
"if(EXISTS [==[$<TARGET_FILE:${target}>]==])
  if(NOT EXISTS [==[${ctest_file}]==] OR
     NOT [==[${ctest_file}]==] IS_NEWER_THAN [==[$<TARGET_FILE:${target}>]==] OR
     NOT [==[${ctest_file}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    set(TERVA_SUITES_EXE [==[$<TARGET_FILE:${target}>]==])
    set(TERVA_SUITES_WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
    set(TERVA_SUITES_FILTER [==[${arg_TEST_FILTER}]==])
    set(TERVA_SUITES_ENVIRONMENT [==[${arg_ENVIRONMENT}]==])
    set(TERVA_SUITES_PROPERTIES [==[${properties}]==])
    set(TERVA_SUITES_CTEST_FILE [==[${ctest_file}]==])
    set(TERVA_SUITES_PREFIX [==[${arg_PREFIX}]==])
    include([==[${PROJECT_SOURCE_DIR}/cmake/TervaTestSuites.cmake]==])
  endif()
  include([==[${ctest_file}]==])
else()
  add_test(${arg_TEST_LIST}_NOT_BUILT ${arg_TEST_LIST}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

function(terva_add_test target top)
  add_executable(${target} ${ARGN})
  target_compile_options(${target} PRIVATE ${TERVA_WARNINGS} ${TERVA_TEST_CODE_OPTIONS})
  if(target MATCHES "_ui$")
    target_precompile_headers(${target} REUSE_FROM terva_test_ui_main)
  else()
    target_precompile_headers(${target} REUSE_FROM terva_test_program)
  endif()
  terva_test_wiring(${target} ${top})
  # The tests under a failing disk run apart, under their own label.
  # Tests against the transfer servers (Peer*) run apart, with their fixture.
  # The real-time serial cases against a simulated logger run under their own label.
  # The outside validators of the web build run under their own label.
  terva_discover_suites(${target} TEST_FILTER "-WriteFailures*:Peer*:SerialPty*:WebValidation*"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

foreach(layer ${TERVA_BUILT_LAYERS})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${layer}/*.cpp)
  list(FILTER tests EXCLUDE REGEX "/ui/")
  if(NOT tests)
    continue()
  endif()
  terva_add_test(test_${layer} ${layer} ${tests})
  list(FIND TERVA_BUILT_LAYERS runtime runtime_index)
  list(FIND TERVA_BUILT_LAYERS ${layer} layer_index)
  if(layer_index LESS runtime_index)
    target_link_libraries(test_${layer} PRIVATE terva_test_program terva_${layer} GTest::gtest_main GTest::gmock)
  else()
    target_link_libraries(test_${layer} PRIVATE terva_test_support terva_${layer} GTest::gtest_main GTest::gmock)
  endif()
endforeach()

# The upload against a logger simulated on a pseudo-terminal, in real time.
if(TARGET test_intake)
  terva_discover_suites(test_intake TEST_FILTER "SerialPty*" TEST_LIST test_intake_serial
    PROPERTIES LABELS serial TIMEOUT 300)
endif()

# The GPS unit on a pseudo-terminal, in real time.
if(TARGET test_gps)
  terva_discover_suites(test_gps TEST_FILTER "SerialPty*" TEST_LIST test_gps_serial
    PROPERTIES LABELS serial TIMEOUT 300)
endif()

# The web build checked by outside validators (xmllint, tidy, html5lib,
# feedparser, a headless browser), each skipped when not installed.
if(TARGET test_comms)
  terva_discover_suites(test_comms TEST_FILTER "WebValidation*" TEST_LIST test_comms_web
    PROPERTIES LABELS web)
endif()

# The update-heavy executables again on the quiet trace (errors only, as a
# user's trace keeps): traced, the update pass takes other ways than a user's
# untraced program (in-place writes, kept walks, shortcuts).
foreach(quiet test_readings test_intake test_predict)
  if(TARGET ${quiet})
    terva_discover_suites(${quiet} TEST_FILTER "-WriteFailures*:Peer*:SerialPty*:WebValidation*"
      TEST_LIST ${quiet}_quiet PREFIX ${quiet}_quiet
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen" "TERVA_TEST_QUIET_TRACE=1" PROPERTIES LABELS quiet_trace)
  endif()
endforeach()

# Tests that start the real program find it here.
if(TARGET test_app)
  target_compile_definitions(test_app PRIVATE TERVA_BINARY="$<TARGET_FILE:terva>")
  add_dependencies(test_app terva)
endif()

# A window whose menu command is long work ending in a modal box, watched on
# a real X server by test_app's ScreenPaint.
add_executable(terva_long_work_window ${PROJECT_SOURCE_DIR}/tests/support/x11/long_work_window.cpp)
target_link_libraries(terva_long_work_window PRIVATE terva_qt)
target_compile_options(terva_long_work_window PRIVATE ${TERVA_WARNINGS})
if(TARGET test_app)
  target_compile_definitions(test_app PRIVATE TERVA_LONG_WORK_WINDOW="$<TARGET_FILE:terva_long_work_window>")
  add_dependencies(test_app terva_long_work_window)
endif()

# A library put before the C library that fails the Nth write, sync or
# rename (tests/support/shim): the program's runs under a full or failing
# disk. Plain code: the sanitizers' runtime stays the program's.
add_library(terva_write_fail_shim SHARED ${PROJECT_SOURCE_DIR}/tests/support/shim/write_fail_shim.cpp)
set_target_properties(terva_write_fail_shim PROPERTIES COMPILE_OPTIONS "" LINK_OPTIONS "")
target_link_libraries(terva_write_fail_shim PRIVATE ${CMAKE_DL_LIBS})
if(TARGET test_app)
  target_compile_definitions(test_app PRIVATE TERVA_WRITE_FAIL_SHIM="$<TARGET_FILE:terva_write_fail_shim>")
  add_dependencies(test_app terva_write_fail_shim)
  terva_discover_suites(test_app TEST_FILTER "WriteFailures*" TEST_LIST test_app_write_failures
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen" PROPERTIES LABELS write_failures)
endif()

# Transfers against real FTP, SFTP and HTTP(S) servers on 127.0.0.1, started
# once for the run and stopped after it (tests/peers/peers.sh).
if(TARGET test_comms)
  set(peers_dir ${CMAKE_CURRENT_BINARY_DIR}/peers)
  add_test(NAME transfer_peers_start COMMAND ${PROJECT_SOURCE_DIR}/tests/peers/peers.sh start ${peers_dir})
  add_test(NAME transfer_peers_stop COMMAND ${PROJECT_SOURCE_DIR}/tests/peers/peers.sh stop ${peers_dir})
  set_tests_properties(transfer_peers_start PROPERTIES FIXTURES_SETUP transfer_peers LABELS comms)
  set_tests_properties(transfer_peers_stop PROPERTIES FIXTURES_CLEANUP transfer_peers LABELS comms)
  terva_discover_suites(test_comms TEST_FILTER "Peer*" TEST_LIST test_comms_peers
    ENVIRONMENT "TERVA_PEERS_DIR=${peers_dir}" "QT_QPA_PLATFORM=offscreen"
    PROPERTIES LABELS comms FIXTURES_REQUIRED transfer_peers RESOURCE_LOCK transfer_peers)
endif()

file(GLOB TERVA_TEST_AREAS LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/tests/*)
foreach(dir ${TERVA_TEST_AREAS})
  get_filename_component(area ${dir} NAME)
  file(GLOB_RECURSE ui_tests CONFIGURE_DEPENDS ${dir}/*/ui/*.cpp ${dir}/ui/*.cpp)
  if(NOT ui_tests OR area STREQUAL "support")
    continue()
  endif()
  terva_add_test(test_${area}_ui ${TERVA_TOP_LAYER} ${ui_tests})
  target_link_libraries(test_${area}_ui PRIVATE terva_test_support terva_test_ui_main terva_qt GTest::gtest GTest::gmock)
  set_target_properties(test_${area}_ui PROPERTIES AUTOMOC ON)
  # Windows checked at their smallest size run again at double scale, where
  # fixed pixel sizes would cut text off.
  add_test(NAME test_${area}_ui_double_scale COMMAND test_${area}_ui --gtest_filter=*SmallestSize*)
  set_tests_properties(test_${area}_ui_double_scale PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2;FONTCONFIG_FILE=${TERVA_TEST_FONTS}")
endforeach()

# The update run on a disk that fills as it runs: the test process itself
# under the failing library, told by the test when the disk is full.
if(TARGET test_readings_ui)
  add_dependencies(test_readings_ui terva_write_fail_shim)
  terva_discover_suites(test_readings_ui TEST_FILTER "WriteFailures*" TEST_LIST test_readings_ui_write_failures
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen" "LD_PRELOAD=$<TARGET_FILE:terva_write_fail_shim>"
    PROPERTIES LABELS write_failures ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::verify_asan_link_order=0")
endif()

# Backups and transfer runs against the same servers.
if(TARGET test_transfer AND DEFINED peers_dir)
  terva_discover_suites(test_transfer TEST_FILTER "Peer*" TEST_LIST test_transfer_peers
    ENVIRONMENT "TERVA_PEERS_DIR=${peers_dir}" "QT_QPA_PLATFORM=offscreen"
    PROPERTIES LABELS comms FIXTURES_REQUIRED transfer_peers RESOURCE_LOCK transfer_peers)
endif()

# A consultant's week through the windows ends against the same servers.
if(TARGET test_transfer_ui AND DEFINED peers_dir)
  terva_discover_suites(test_transfer_ui TEST_FILTER "Peer*" TEST_LIST test_transfer_ui_peers
    ENVIRONMENT "TERVA_PEERS_DIR=${peers_dir}" "QT_QPA_PLATFORM=offscreen"
    PROPERTIES LABELS comms FIXTURES_REQUIRED transfer_peers RESOURCE_LOCK transfer_peers)
endif()

# The services window is tried against the same servers.
if(TARGET test_comms_ui AND DEFINED peers_dir)
  terva_discover_suites(test_comms_ui TEST_FILTER "Peer*" TEST_LIST test_comms_ui_peers
    ENVIRONMENT "TERVA_PEERS_DIR=${peers_dir}" "QT_QPA_PLATFORM=offscreen"
    PROPERTIES LABELS comms FIXTURES_REQUIRED transfer_peers RESOURCE_LOCK transfer_peers)
endif()

# The main window's tests share the fakes of its logic's tests.
# The GPS window with its unit on a pseudo-terminal, in real time.
if(TARGET test_gps_ui)
  terva_discover_suites(test_gps_ui TEST_FILTER "SerialPty*" TEST_LIST test_gps_ui_serial
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen" PROPERTIES LABELS serial TIMEOUT 300)
endif()
if(TARGET test_windows_ui)
  target_sources(test_windows_ui PRIVATE ${PROJECT_SOURCE_DIR}/tests/windows/main_window_fakes.cpp)
endif()
# The schedule window is opened through the main window in its tests.
if(TARGET test_schedule_ui)
  target_sources(test_schedule_ui PRIVATE ${PROJECT_SOURCE_DIR}/tests/windows/main_window_fakes.cpp)
endif()
# The comments window opens from a main window over the same fakes.
if(TARGET test_editors_ui)
  target_sources(test_editors_ui PRIVATE ${PROJECT_SOURCE_DIR}/tests/windows/main_window_fakes.cpp)
endif()

# The benchmarks' judge, run on results the tests write.
add_executable(test_bench_check ${PROJECT_SOURCE_DIR}/tests/tools/bench_check_test.cpp)
target_compile_options(test_bench_check PRIVATE ${TERVA_WARNINGS} ${TERVA_TEST_CODE_OPTIONS})
target_link_libraries(test_bench_check PRIVATE GTest::gtest_main)
target_compile_definitions(test_bench_check PRIVATE TERVA_BENCH_CHECK="$<TARGET_FILE:terva_bench_check>")
add_dependencies(test_bench_check terva_bench_check)
terva_discover_suites(test_bench_check)

# scripts/bench builds with the jobs its caller gives, else one a processor.
add_test(NAME bench_script_build_jobs
  COMMAND ${PROJECT_SOURCE_DIR}/tests/tools/bench_build_jobs.sh ${PROJECT_SOURCE_DIR}/scripts/bench)

# The layer check refuses an upward include, naming the file and both layers.
add_test(NAME layer_check_refuses_upward_include
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/tests/support/files/layers "-DLAYERS=base|runtime"
          -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake)
set_tests_properties(layer_check_refuses_upward_include PROPERTIES
  PASS_REGULAR_EXPRESSION "src/base/low\\.h \\(layer base\\) includes runtime/high\\.h of the higher layer runtime")

# The function length check names a function over 150 lines, and only it:
# strings, characters and raw strings holding braces, a digit separator and
# a lambda in a member's initializer are no braces of the function's.
add_test(NAME function_length_check_names_long_function
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-function-length
          ${PROJECT_SOURCE_DIR}/tests/support/files/function_length/functions.cpp)
set_tests_properties(function_length_check_names_long_function PROPERTIES
  PASS_REGULAR_EXPRESSION "functions\\.cpp:14: TooLong is 151 lines"
  FAIL_REGULAR_EXPRESSION "JustFits|CEvaluate::Run|Holder")

# The desktop entry passes the desktop's own check.
find_program(TERVA_DESKTOP_FILE_VALIDATE desktop-file-validate)
if(TERVA_DESKTOP_FILE_VALIDATE)
  add_test(NAME desktop_entry_is_valid COMMAND ${TERVA_DESKTOP_FILE_VALIDATE} ${PROJECT_SOURCE_DIR}/desktop/terva.desktop)
  set_tests_properties(desktop_entry_is_valid PROPERTIES FAIL_REGULAR_EXPRESSION "error:")
endif()

# The settings tables' test reads the tables from the sources.
if(TARGET test_runtime)
  target_compile_definitions(test_runtime PRIVATE TERVA_SOURCE_DIR="${PROJECT_SOURCE_DIR}/src")
endif()
