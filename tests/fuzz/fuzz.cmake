# Fuzz harnesses: one executable per tests/fuzz/*_fuzz.cpp, each with its
# seed corpus in tests/fuzz/corpus/<name>/. The normal build replays the
# corpus and a fixed set of mutations as a CTest test; tools/fuzz.sh builds
# the same harnesses with libFuzzer for long runs.
set(RUKOSA_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(RUKOSA_FUZZ_RUNS 3000 CACHE STRING "Mutations each fuzz harness runs in the test suite")
# Large text scrolls the graphics plane for many inputs, which costs: fewer.
set(RUKOSA_FUZZ_RUNS_large_text 400 CACHE STRING "Mutations of the large-text harness in the test suite")
file(GLOB fuzz_harnesses CONFIGURE_DEPENDS ${RUKOSA_FUZZ_DIR}/*_fuzz.cpp)
foreach(source ${fuzz_harnesses})
  get_filename_component(stem ${source} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" name ${stem})
  add_executable(fuzz_${name} ${source} ${RUKOSA_FUZZ_DIR}/fuzz_main.cpp
    ${RUKOSA_FUZZ_DIR}/fuzz_support.cpp)
  rukosa_shift_jis(fuzz_${name})
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(fuzz_${name} PRIVATE program_p)
  set(runs ${RUKOSA_FUZZ_RUNS})
  if(DEFINED RUKOSA_FUZZ_RUNS_${name})
    set(runs ${RUKOSA_FUZZ_RUNS_${name}})
  endif()
  add_test(NAME fuzz.${name}
    COMMAND fuzz_${name} -runs=${runs} ${RUKOSA_FUZZ_DIR}/corpus/${name})
  set_tests_properties(fuzz.${name} PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8"
    TIMEOUT ${RUKOSA_TEST_TIMEOUT})
endforeach()
