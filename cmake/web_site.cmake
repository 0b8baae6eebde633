# Run at build time for the browser build: writes SITE/sw.js from TEMPLATE with the site's
# files (FILES, relative to SITE) and a version made from their contents, then a .gz copy of
# each big file beside it for servers that serve precompressed files. FILES comes separated by
# commas.
string(REPLACE "," ";" FILES "${FILES}")
set(digests "")
set(quoted "")
foreach(file ${FILES})
  if(NOT file STREQUAL "./")
    file(SHA256 ${SITE}/${file} digest)
    string(APPEND digests "${file}=${digest};")
  endif()
  if(quoted)
    string(APPEND quoted ", ")
  endif()
  string(APPEND quoted "'${file}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 KORVANE_SITE_VERSION)
set(KORVANE_SITE_FILES ${quoted})
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)

find_program(GZIP gzip)
if(GZIP)
  foreach(file korvane.wasm korvane.js korvane.data index.html)
    # -n leaves out the name and time, so the same build gives the same bytes.
    execute_process(COMMAND ${GZIP} -9 -n -k -f ${SITE}/${file} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "gzip failed on ${file}")
    endif()
  endforeach()
else()
  message(WARNING "gzip not found: no precompressed copies")
endif()
