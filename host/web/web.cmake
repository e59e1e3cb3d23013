# The web build (emscripten), included by the top CMakeLists after the machine,
# the program and the host libraries are defined. For each edition:
#   NAME.js + NAME.wasm          the headless program under node, with the
#                                native host options and the host's files
#   page/NAME-web.js + .wasm     the program for the page's worker
#   page/                        the page itself (index.html and its scripts)

set(RUKOSA_WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/page)

# Both kinds of build grow their memory as a log needs it.
set(RUKOSA_WEB_COMMON_LINK -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2GB)

# The web front end, the library of this folder; the page's programs have
# it and no other.
rukosa_front_end(web)

# rukosa_web(NAME PROGRAM EXPORT_NAME): PROGRAM is program_p or program_s.
function(rukosa_web name program export_name)
  # Headless under node: the host's own file system, a synchronous start
  # (node 20's fetch cannot load a file path), the exit status of main.
  add_executable(${name} ${CMAKE_SOURCE_DIR}/host/main.cpp)
  rukosa_program_front_ends(${name})
  target_link_libraries(${name} PRIVATE ${program})
  target_compile_definitions(${name} PRIVATE RUKOSA_VERSION="${PROJECT_VERSION}"
    RUKOSA_PROGRAM_NAME="${name}")
  target_link_options(${name} PRIVATE ${RUKOSA_WEB_COMMON_LINK}
    -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1
    --pre-js=${CMAKE_SOURCE_DIR}/host/web/node_environment.js)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/host/web/node_environment.js)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    SUFFIX ".js")

  # The page's worker: the wait for a key, and for a block of the chosen
  # log from the page, returns to the browser's event loop (asyncify); the
  # chosen files are mounted in place (WORKERFS) and read through the page
  # (host/web/web_reads.h); the page calls web_main and gets a promise of
  # the status.
  add_executable(${name}-web ${CMAKE_SOURCE_DIR}/host/web/web_main.cpp)
  rukosa_program_front_ends(${name}-web web)
  target_link_libraries(${name}-web PRIVATE ${program})
  target_compile_definitions(${name}-web PRIVATE RUKOSA_VERSION="${PROJECT_VERSION}"
    RUKOSA_PROGRAM_NAME="${name}")
  target_link_options(${name}-web PRIVATE ${RUKOSA_WEB_COMMON_LINK}
    -sENVIRONMENT=worker -sMODULARIZE=1 -sEXPORT_NAME=${export_name}
    -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536
    -sEXPORTED_FUNCTIONS=_web_main -sEXPORTED_RUNTIME_METHODS=ccall,FS,ENV
    -sFORCE_FILESYSTEM=1 -lworkerfs.js)
  set_target_properties(${name}-web PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${RUKOSA_WEB_PAGE_DIR}
    SUFFIX ".js")
endfunction()
rukosa_web(rukosa98p program_p Rukosa98p)
rukosa_web(rukosa98 program_s Rukosa98)

# The page's own files, copied beside the programs.
file(GLOB RUKOSA_PAGE_FILES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/host/web/page/*.html ${CMAKE_SOURCE_DIR}/host/web/page/*.js
  ${CMAKE_SOURCE_DIR}/host/web/page/*.css ${CMAKE_SOURCE_DIR}/host/web/page/*.webmanifest)
list(FILTER RUKOSA_PAGE_FILES EXCLUDE REGEX ".*/offline\\.js$")
set(page_outputs)
foreach(f ${RUKOSA_PAGE_FILES})
  get_filename_component(n ${f} NAME)
  add_custom_command(OUTPUT ${RUKOSA_WEB_PAGE_DIR}/${n}
    COMMAND ${CMAKE_COMMAND} -E copy ${f} ${RUKOSA_WEB_PAGE_DIR}/${n} DEPENDS ${f})
  list(APPEND page_outputs ${RUKOSA_WEB_PAGE_DIR}/${n})
endforeach()
# The icons its manifest names, cut from the banner by a native build
# (its packaging folder, where page_icons made them).
set(RUKOSA_PAGE_ICONS "" CACHE PATH "A native build's packaging folder holding page-icon-192.png and page-icon-512.png")
if(RUKOSA_PAGE_ICONS)
  foreach(size 192 512)
    add_custom_command(OUTPUT ${RUKOSA_WEB_PAGE_DIR}/icon-${size}.png
      COMMAND ${CMAKE_COMMAND} -E copy ${RUKOSA_PAGE_ICONS}/page-icon-${size}.png
        ${RUKOSA_WEB_PAGE_DIR}/icon-${size}.png
      DEPENDS ${RUKOSA_PAGE_ICONS}/page-icon-${size}.png)
    list(APPEND page_outputs ${RUKOSA_WEB_PAGE_DIR}/icon-${size}.png)
  endforeach()
else()
  message(WARNING "RUKOSA_PAGE_ICONS is not set: the page has no icons, and browsers will not offer to install it")
endif()
add_custom_command(OUTPUT ${RUKOSA_WEB_PAGE_DIR}/TELFEE.TEL
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/examples/TELFEE.TEL
    ${RUKOSA_WEB_PAGE_DIR}/TELFEE.TEL
  DEPENDS ${CMAKE_SOURCE_DIR}/examples/TELFEE.TEL)
# The service worker names the build and the digest of each file it keeps.
add_custom_command(OUTPUT ${RUKOSA_WEB_PAGE_DIR}/offline.js
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${RUKOSA_WEB_PAGE_DIR}
    -DTEMPLATE=${CMAKE_SOURCE_DIR}/host/web/page/offline.js -DOUTPUT=${RUKOSA_WEB_PAGE_DIR}/offline.js
    -P ${CMAKE_SOURCE_DIR}/host/web/offline_manifest.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/host/web/page/offline.js ${CMAKE_SOURCE_DIR}/host/web/offline_manifest.cmake
    ${page_outputs} ${RUKOSA_WEB_PAGE_DIR}/TELFEE.TEL rukosa98p-web rukosa98-web)
# Each of the page's files also gzipped beside it (NAME.gz, no name or time
# in it, so the same build gives the same bytes): a server sends that copy
# to a browser whose Accept-Encoding takes gzip (tools/web_serve.js does).
find_program(RUKOSA_GZIP gzip REQUIRED)
set(page_compressed)
foreach(f ${page_outputs} ${RUKOSA_WEB_PAGE_DIR}/TELFEE.TEL ${RUKOSA_WEB_PAGE_DIR}/offline.js)
  add_custom_command(OUTPUT ${f}.gz COMMAND ${RUKOSA_GZIP} -9nkf ${f} DEPENDS ${f} VERBATIM)
  list(APPEND page_compressed ${f}.gz)
endforeach()
foreach(program rukosa98p-web rukosa98-web)
  foreach(suffix .js .wasm)
    set(f ${RUKOSA_WEB_PAGE_DIR}/${program}${suffix})
    add_custom_command(OUTPUT ${f}.gz COMMAND ${RUKOSA_GZIP} -9nkf ${f} DEPENDS ${program} VERBATIM)
    list(APPEND page_compressed ${f}.gz)
  endforeach()
endforeach()
add_custom_target(page ALL DEPENDS ${page_outputs} ${RUKOSA_WEB_PAGE_DIR}/TELFEE.TEL
  ${RUKOSA_WEB_PAGE_DIR}/offline.js ${page_compressed})
