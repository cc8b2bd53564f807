# The leak checker's suppressions (scripts/lsan.supp: leaks inside system
# libraries, not ours) built into every executable of a sanitized build, so
# a test run alone, or the program a test starts, reads them without an
# environment that names the file. The checker asks the executable itself
# for them; a shared library's answer would not be heard.
set(supp_file ${PROJECT_SOURCE_DIR}/scripts/lsan.supp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${supp_file})
file(STRINGS ${supp_file} supp_lines REGEX "^[^#]")
set(supp_text "")
foreach(line ${supp_lines})
  string(STRIP "${line}" line)
  if(line)
    string(APPEND supp_text "        \"${line}\\n\"\n")
  endif()
endforeach()
set(supp_source ${PROJECT_BINARY_DIR}/lsan_suppressions.cpp)
file(CONFIGURE OUTPUT ${supp_source} CONTENT
"// Made by the build from scripts/lsan.supp.
extern \"C\" const char* __lsan_default_suppressions();
extern \"C\" const char* __lsan_default_suppressions() {
    return
${supp_text}        \"\";
}
")
set_source_files_properties(${supp_source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
foreach(target ${targets})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_sources(${target} PRIVATE ${supp_source})
  endif()
endforeach()

# A leak of our own is still reported with these suppressions in force.
if(TERVA_TESTS)
  add_executable(terva_own_leak ${PROJECT_SOURCE_DIR}/tests/support/leaks/own_leak.cpp)
  target_sources(terva_own_leak PRIVATE ${supp_source})
  add_test(NAME leak_check_reports_our_own_leak COMMAND terva_own_leak)
  set_tests_properties(leak_check_reports_our_own_leak PROPERTIES
    PASS_REGULAR_EXPRESSION "LeakSanitizer: detected memory leaks.*LeakedOnPurpose")
endif()
