# The machine's build-time data: native generators and the rules that run
# them. Their output goes to ${RUKOSA_GENERATED_DIR} in the build tree:
#   pc98/cgrom_image.cpp   the character generator's ROM image (make_cgrom)
#   pc98/cp932_tables.cpp  the CP932 tables, from the host's iconv (make_cp932_tables)
# and, for compilers without a Shift-JIS execution character set, the
# program's sources with their literals rewritten (cp932_literals, below).
#
# A cross build (the browser's) cannot run what it compiles, so it runs the
# generators of a native build: configure one with -DRUKOSA_TOOLS_ONLY=ON,
# build it (cmake --build DIR --target rukosa_tools), and give its directory
# to the cross build as -DRUKOSA_HOST_TOOLS=DIR.
set(RUKOSA_HOST_TOOLS "" CACHE PATH
  "A native build directory whose generators this build runs (for a cross build)")
set(RUKOSA_FONT_KANJI "" CACHE FILEPATH
  "The Shinonome 16-dot JIS X 0208 font (shnmk16.pcf.gz); empty: found through fontconfig")
set(RUKOSA_FONT_ANK "" CACHE FILEPATH
  "The Shinonome 8 x 16 JIS X 0201 font (shnm8x16r.pcf.gz); empty: found through fontconfig")
set(RUKOSA_FONT_SMALL "" CACHE FILEPATH
  "The Misaki Gothic 8-dot font (misaki_gothic.ttf); empty: found through fontconfig")

set(RUKOSA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${RUKOSA_GENERATED_DIR}/pc98)
set(RUKOSA_TOOL_NAMES make_cgrom make_cp932_tables cp932_literals)
set(cgrom_image ${RUKOSA_GENERATED_DIR}/pc98/cgrom_image.cpp)
set(cp932_tables ${RUKOSA_GENERATED_DIR}/pc98/cp932_tables.cpp)

if(RUKOSA_HOST_TOOLS)
  if(NOT EXISTS ${RUKOSA_HOST_TOOLS}/rukosa_tools.cmake)
    message(FATAL_ERROR "RUKOSA_HOST_TOOLS=${RUKOSA_HOST_TOOLS} holds no rukosa_tools.cmake: configure and build a native build there first")
  endif()
  include(${RUKOSA_HOST_TOOLS}/rukosa_tools.cmake)
  foreach(tool ${RUKOSA_TOOL_NAMES})
    set(RUKOSA_TOOL_${tool} rukosa::${tool})
  endforeach()
else()
  if(CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR "a cross build runs a native build's generators: configure one with -DRUKOSA_TOOLS_ONLY=ON, build its rukosa_tools target, and name its directory with -DRUKOSA_HOST_TOOLS=DIR")
  endif()
  find_package(Freetype)
  rukosa_require(Freetype_FOUND "FreeType" "libfreetype-dev")
  find_package(Fontconfig)
  rukosa_require(Fontconfig_FOUND "fontconfig" "libfontconfig-dev")
  add_executable(make_cp932_tables ${CMAKE_SOURCE_DIR}/tools/cp932/make_cp932_tables.cpp)
  target_include_directories(make_cp932_tables PRIVATE ${CMAKE_SOURCE_DIR})
  add_executable(cp932_literals ${CMAKE_SOURCE_DIR}/tools/cp932/cp932_literals.cpp)
  target_include_directories(cp932_literals PRIVATE ${CMAKE_SOURCE_DIR})
  # The image maker takes the machine's character sets, and so their tables.
  add_executable(make_cgrom
    ${CMAKE_SOURCE_DIR}/tools/cgrom/make_cgrom.cpp
    ${CMAKE_SOURCE_DIR}/tools/cgrom/font_face.cpp
    ${CMAKE_SOURCE_DIR}/tools/cgrom/font_search.cpp
    ${CMAKE_SOURCE_DIR}/tools/cgrom/pieces.cpp
    ${CMAKE_SOURCE_DIR}/pc98/charset.cpp
    ${CMAKE_SOURCE_DIR}/pc98/utf8.cpp
    ${cp932_tables})
  target_include_directories(make_cgrom PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(make_cgrom PRIVATE Freetype::Freetype Fontconfig::Fontconfig)

  foreach(tool ${RUKOSA_TOOL_NAMES})
    set_target_properties(${tool} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
    set(RUKOSA_TOOL_${tool} ${tool})
  endforeach()
  add_custom_target(rukosa_tools DEPENDS ${RUKOSA_TOOL_NAMES})
  export(TARGETS ${RUKOSA_TOOL_NAMES} NAMESPACE rukosa:: FILE ${CMAKE_BINARY_DIR}/rukosa_tools.cmake)
endif()

add_custom_command(OUTPUT ${cp932_tables}
  COMMAND ${RUKOSA_TOOL_make_cp932_tables} -o ${cp932_tables}
  DEPENDS ${RUKOSA_TOOL_make_cp932_tables}
  COMMENT "Building the CP932 tables from the host's iconv"
  VERBATIM)

# The ROM image. The fonts it was made from are in its depfile; the fonts the
# build names are in a file of their own, rewritten only when they change.
file(CONFIGURE OUTPUT ${RUKOSA_GENERATED_DIR}/cgrom_fonts.txt
  CONTENT "${RUKOSA_FONT_KANJI}\n${RUKOSA_FONT_ANK}\n${RUKOSA_FONT_SMALL}\n")
add_custom_command(OUTPUT ${cgrom_image}
  COMMAND ${RUKOSA_TOOL_make_cgrom}
    --kanji=${RUKOSA_FONT_KANJI} --ank=${RUKOSA_FONT_ANK} --small=${RUKOSA_FONT_SMALL}
    --depfile=${cgrom_image}.d -o ${cgrom_image}
  DEPFILE ${cgrom_image}.d
  DEPENDS ${RUKOSA_TOOL_make_cgrom} ${RUKOSA_GENERATED_DIR}/cgrom_fonts.txt
  COMMENT "Building the character generator's ROM image from the fonts"
  VERBATIM)
set(RUKOSA_GENERATED_PC98_SOURCES ${cgrom_image} ${cp932_tables})
add_custom_target(rukosa_generated DEPENDS ${RUKOSA_GENERATED_PC98_SOURCES})

# Shift-JIS literals. The program's sources are UTF-8 and its ordinary
# literals must hold Shift-JIS bytes, as on the machine. GCC converts them
# itself (-fexec-charset=CP932, through the host's iconv); other compilers
# (clang, emscripten's clang) have no such character set, so they compile
# copies in ${RUKOSA_CP932_DIR} whose literals cp932_literals has rewritten
# as octal escapes of the same bytes, with the tree's headers copied the
# same way ahead of the originals on the include path. Either way the
# objects' string data are the same bytes.
option(RUKOSA_CP932_REWRITE "Rewrite the program's literals as CP932 escapes even where GCC could convert them" OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT RUKOSA_CP932_REWRITE)
  set(RUKOSA_SJIS_REWRITE OFF)
else()
  set(RUKOSA_SJIS_REWRITE ON)
endif()
set(RUKOSA_CP932_DIR ${CMAKE_BINARY_DIR}/cp932)

# rukosa_cp932_copies(OUT_VAR FILE...): the rewritten copies of FILEs (paths
# in the source tree), with the rules that make them, in this directory.
function(rukosa_cp932_copies out_var)
  set(copies)
  foreach(f ${ARGN})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
    set(copy ${RUKOSA_CP932_DIR}/${rel})
    get_property(made DIRECTORY PROPERTY RUKOSA_CP932_COPIES)
    if(NOT copy IN_LIST made)
      add_custom_command(OUTPUT ${copy}
        COMMAND ${RUKOSA_TOOL_cp932_literals} ${f} ${copy}
        DEPENDS ${f} ${RUKOSA_TOOL_cp932_literals}
        COMMENT "Rewriting the literals of ${rel} as CP932"
        VERBATIM)
      set_property(DIRECTORY APPEND PROPERTY RUKOSA_CP932_COPIES ${copy})
    endif()
    list(APPEND copies ${copy})
  endforeach()
  set(${out_var} ${copies} PARENT_SCOPE)
endfunction()

if(RUKOSA_SJIS_REWRITE)
  file(GLOB_RECURSE cp932_headers CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/program/*.h ${CMAKE_SOURCE_DIR}/pc98/*.h
    ${CMAKE_SOURCE_DIR}/host/*.h ${CMAKE_SOURCE_DIR}/tests/*.h)
  rukosa_cp932_copies(cp932_header_copies ${cp932_headers})
  add_custom_target(rukosa_cp932_headers DEPENDS ${cp932_header_copies})
endif()

# rukosa_shift_jis(TARGET): TARGET's sources compiled with Shift-JIS literals.
# Call it where TARGET is defined, after its sources are given.
function(rukosa_shift_jis target)
  if(NOT RUKOSA_SJIS_REWRITE)
    # __FILE__ is a literal too (every test's failure message holds it): the
    # file's name within the tree or the build, so that a tree whose path
    # Shift-JIS cannot hold (a home directory with an umlaut) still builds.
    target_compile_options(${target} PRIVATE -fexec-charset=CP932
      -fmacro-prefix-map=${CMAKE_SOURCE_DIR}/= -fmacro-prefix-map=${CMAKE_BINARY_DIR}/=)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(rewritten)
  foreach(s ${sources})
    get_filename_component(abs ${s} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    string(FIND "${abs}" "${CMAKE_SOURCE_DIR}/" in_tree)
    string(FIND "${abs}" "${CMAKE_BINARY_DIR}/" in_build)
    if(in_tree EQUAL 0 AND NOT in_build EQUAL 0 AND abs MATCHES "\\.(cpp|h)$")
      rukosa_cp932_copies(copy ${abs})
      list(APPEND rewritten ${copy})
    else()
      list(APPEND rewritten ${s})
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${rewritten})
  target_include_directories(${target} BEFORE PRIVATE ${RUKOSA_CP932_DIR})
  add_dependencies(${target} rukosa_cp932_headers)
endfunction()
