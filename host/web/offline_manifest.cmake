# Writes the page's service worker (OUTPUT) from its source (TEMPLATE) with
# the build's name and the SHA-256 of each file it keeps, read from PAGE_DIR.
# cmake -DPAGE_DIR=... -DTEMPLATE=... -DOUTPUT=... -P offline_manifest.cmake
set(files index.html page.js worker.js rukosa.css manifest.webmanifest TELFEE.TEL
  rukosa98p-web.js rukosa98p-web.wasm rukosa98-web.js rukosa98-web.wasm)
# The icons, where the build has them (RUKOSA_PAGE_ICONS).
foreach(f icon-192.png icon-512.png)
  if(EXISTS ${PAGE_DIR}/${f})
    list(APPEND files ${f})
  endif()
endforeach()
set(entries)
set(all)
foreach(f ${files})
  file(SHA256 ${PAGE_DIR}/${f} digest)
  list(APPEND entries "'${f}': '${digest}'")
  string(APPEND all "${f} ${digest}\n")
endforeach()
list(JOIN entries ",\n  " body)
set(RUKOSA_PAGE_FILES "{\n  ${body},\n}")
string(SHA256 build "${all}")
string(SUBSTRING ${build} 0 16 RUKOSA_PAGE_BUILD)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
