# The machine's build-time data: native generators and the rules that run
# them. Their output goes to ${RUKOSA_GENERATED_DIR} in the build tree:
#   pc98/cgrom_image.cpp   the character generator's ROM image (make_cgrom)
#   pc98/cp932_tables.cpp  the CP932 tables, from the host's iconv (make_cp932_tables)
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
set(RUKOSA_TOOL_NAMES make_cgrom make_cp932_tables)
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
  find_package(Freetype REQUIRED)
  find_package(Fontconfig REQUIRED)
  add_executable(make_cp932_tables ${CMAKE_SOURCE_DIR}/tools/cp932/make_cp932_tables.cpp)
  target_include_directories(make_cp932_tables PRIVATE ${CMAKE_SOURCE_DIR})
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
