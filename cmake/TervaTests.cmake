# One test executable per area: tests/<area>/*.cpp with the core, and
# tests/<area>/ui/*.cpp with the Qt side, run offscreen.
find_package(GTest REQUIRED)
include(GoogleTest)

# Shared fixtures: a fresh set of program-wide objects in a temporary folder,
# scripted message boxes.
file(GLOB TERVA_TEST_SUPPORT CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
add_library(terva_test_support STATIC ${TERVA_TEST_SUPPORT})
target_include_directories(terva_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(terva_test_support PUBLIC terva_core GTest::gtest GTest::gmock)
target_compile_definitions(terva_test_support PUBLIC TERVA_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")

# Qt tests start a QApplication before running.
add_library(terva_test_ui_main STATIC ${PROJECT_SOURCE_DIR}/tests/support/ui/ui_main.cpp)
target_link_libraries(terva_test_ui_main PUBLIC terva_qt GTest::gtest)

file(GLOB TERVA_TEST_AREAS LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/tests/*)
foreach(dir ${TERVA_TEST_AREAS})
  if(NOT IS_DIRECTORY ${dir})
    continue()
  endif()
  get_filename_component(area ${dir} NAME)
  if(area STREQUAL "support")
    continue()
  endif()
  file(GLOB core_tests CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(core_tests)
    add_executable(test_${area} ${core_tests})
    target_link_libraries(test_${area} PRIVATE terva_test_support GTest::gtest_main GTest::gmock)
    target_compile_options(test_${area} PRIVATE ${TERVA_WARNINGS})
    # Tests that start the real program find it here.
    target_compile_definitions(test_${area} PRIVATE TERVA_BINARY="$<TARGET_FILE:terva>")
    add_dependencies(test_${area} terva)
    gtest_discover_tests(test_${area} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  file(GLOB ui_tests CONFIGURE_DEPENDS ${dir}/ui/*.cpp)
  if(ui_tests)
    add_executable(test_${area}_ui ${ui_tests})
    target_link_libraries(test_${area}_ui PRIVATE terva_test_support terva_test_ui_main terva_qt GTest::gtest GTest::gmock)
    target_compile_options(test_${area}_ui PRIVATE ${TERVA_WARNINGS})
    set_target_properties(test_${area}_ui PROPERTIES AUTOMOC ON)
    gtest_discover_tests(test_${area}_ui DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endforeach()
