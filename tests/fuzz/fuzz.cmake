# Fuzz harnesses: one executable fuzz_NAME per tests/fuzz/NAME_fuzz.cpp, each
# with its seed corpus in tests/fuzz/corpus/NAME/, built from the same
# libraries as the programs. Three ways, by configuration:
#   the normal build    linked with the replay driver (fuzz_main.cpp); the
#                       test fuzz.NAME replays the corpus and a fixed set of
#                       mutations
#   -DRUKOSA_FUZZ=ON    (clang) linked with libFuzzer, every object under
#                       ASan, UBSan and the fuzzer's instrumentation, for
#                       long runs (tools/fuzz.sh run NAME SECONDS)
#   -DRUKOSA_FUZZ_COVERAGE=ON  (clang) the replay driver, every object with
#                       source-based coverage (tools/fuzz.sh coverage)
# The target rukosa_fuzzers builds them all.
set(RUKOSA_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(RUKOSA_FUZZ_RUNS 3000 CACHE STRING "Mutations each fuzz harness runs in the test suite")
add_custom_target(rukosa_fuzzers)

# rukosa_fuzz_harness(NAME [RUNS N] LIBRARIES...): the harness NAME_fuzz.cpp
# linked with LIBRARIES; its test runs N mutations (RUKOSA_FUZZ_RUNS unless
# told).
function(rukosa_fuzz_harness name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "RUNS" "")
  set(sources ${RUKOSA_FUZZ_DIR}/${name}_fuzz.cpp ${RUKOSA_FUZZ_DIR}/fuzz_support.cpp)
  if(NOT RUKOSA_FUZZ)
    list(APPEND sources ${RUKOSA_FUZZ_DIR}/fuzz_main.cpp)
  endif()
  add_executable(fuzz_${name} ${sources})
  rukosa_shift_jis(fuzz_${name})
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(fuzz_${name} PRIVATE ${arg_UNPARSED_ARGUMENTS})
  if(RUKOSA_FUZZ)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  endif()
  add_dependencies(rukosa_fuzzers fuzz_${name})
  set_property(GLOBAL APPEND PROPERTY RUKOSA_FUZZ_HARNESSES ${name})
  if(RUKOSA_TESTS)
    set(runs ${RUKOSA_FUZZ_RUNS})
    if(arg_RUNS)
      set(runs ${arg_RUNS})
    endif()
    add_test(NAME fuzz.${name}
      COMMAND fuzz_${name} -runs=${runs} ${RUKOSA_FUZZ_DIR}/corpus/${name})
    set_tests_properties(fuzz.${name} PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8"
      TIMEOUT ${RUKOSA_TEST_TIMEOUT})
  endif()
endfunction()

rukosa_fuzz_harness(call_log program_p)
rukosa_fuzz_harness(config_word program_p)
rukosa_fuzz_harness(console program_p)
rukosa_fuzz_harness(edit_line program_p)
rukosa_fuzz_harness(disk_image program_p)
# Large text scrolls the graphics plane for many inputs, which costs: fewer.
rukosa_fuzz_harness(large_text RUNS 400 program_p)
rukosa_fuzz_harness(summary_import program_p)
rukosa_fuzz_harness(window_print program_p)

# A harness left out of the list above would never run: it stops the configure.
get_property(names GLOBAL PROPERTY RUKOSA_FUZZ_HARNESSES)
file(GLOB harness_sources CONFIGURE_DEPENDS ${RUKOSA_FUZZ_DIR}/*_fuzz.cpp)
foreach(source ${harness_sources})
  get_filename_component(stem ${source} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" name ${stem})
  if(NOT name IN_LIST names)
    message(FATAL_ERROR "tests/fuzz/${stem}.cpp is no harness of tests/fuzz/fuzz.cmake: add a line rukosa_fuzz_harness(${name} LIBRARIES...)")
  endif()
endforeach()
# The harness names, one a line, for tools/fuzz.sh.
list(JOIN names "\n" names)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/fuzz_harnesses.txt CONTENT "${names}\n")
