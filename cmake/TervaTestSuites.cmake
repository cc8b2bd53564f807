# Run by ctest before testing (the include file terva_discover_suites writes
# sets the TERVA_SUITES_* variables): lists an executable's tests and
# registers one ctest test per GoogleTest suite, large suites cut into
# chunks. Starting a sanitized executable costs up to a second, so a test per
# process spent more time starting than testing.
cmake_minimum_required(VERSION 3.20)

set(chunk_size 20)
# Suite names repeat across executables: each test is named after both.
get_filename_component(prefix "${TERVA_SUITES_EXE}" NAME)
# A second run of the same executable (another environment) names its own.
if(TERVA_SUITES_PREFIX)
  set(prefix "${TERVA_SUITES_PREFIX}")
endif()

execute_process(
  COMMAND "${TERVA_SUITES_EXE}" --gtest_list_tests "--gtest_filter=${TERVA_SUITES_FILTER}"
  WORKING_DIRECTORY "${TERVA_SUITES_WORKDIR}"
  TIMEOUT 120
  RESULT_VARIABLE result
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TERVA_SUITES_EXE} failed (${result}):\n${listing}\n${errors}")
endif()

# The group's own exclusions go with every suite's filter.
set(negative "")
if(TERVA_SUITES_FILTER MATCHES "^-(.*)$")
  set(negative "-${CMAKE_MATCH_1}")
endif()

set(script "")
macro(add_entry entry filter)
  set(name "${prefix}:${entry}")
  string(APPEND script "add_test([==[${name}]==] [==[${TERVA_SUITES_EXE}]==] [==[--gtest_filter=${filter}]==])\n")
  string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TERVA_SUITES_WORKDIR}]==]")
  string(APPEND script " ENVIRONMENT [==[${TERVA_SUITES_ENVIRONMENT}]==]")
  if(TERVA_SUITES_PROPERTIES)
    string(APPEND script " ${TERVA_SUITES_PROPERTIES}")
  endif()
  string(APPEND script ")\n")
endmacro()

function(flush_suite)
  if(NOT suite)
    return()
  endif()
  list(LENGTH enabled count)
  if(count GREATER 0)
    if(count GREATER chunk_size)
      set(part 1)
      set(index 0)
      while(index LESS count)
        list(SUBLIST enabled ${index} ${chunk_size} names)
        list(TRANSFORM names PREPEND "${suite}.")
        string(JOIN ":" filter ${names})
        add_entry("${suite}#${part}" "${filter}")
        math(EXPR part "${part} + 1")
        math(EXPR index "${index} + ${chunk_size}")
      endwhile()
    else()
      add_entry("${suite}" "${suite}.*${negative}")
    endif()
  endif()
  foreach(name IN LISTS disabled)
    string(APPEND script "add_test([==[${prefix}:${suite}.${name}]==] [==[${TERVA_SUITES_EXE}]==])\n")
    string(APPEND script "set_tests_properties([==[${prefix}:${suite}.${name}]==] PROPERTIES DISABLED TRUE)\n")
  endforeach()
  set(script "${script}" PARENT_SCOPE)
endfunction()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(enabled "")
set(disabled "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    flush_suite()
    set(suite "${CMAKE_MATCH_1}")
    set(enabled "")
    set(disabled "")
  elseif(suite AND line MATCHES "^  ([^ ]+)$")
    set(name "${CMAKE_MATCH_1}")
    if(name MATCHES "^DISABLED_" OR suite MATCHES "^DISABLED_")
      list(APPEND disabled "${name}")
    else()
      list(APPEND enabled "${name}")
    endif()
  endif()
endforeach()
flush_suite()

file(WRITE "${TERVA_SUITES_CTEST_FILE}" "${script}")
