# Run after the page is linked: the installed page's icons, drawn by the
# native picture generator (GFXGEN), and the offline worker, whose version is
# a digest of the page's files, so that a new build replaces the stored ones.
# -DGFXGEN=... -DDIR=<page folder> -DTEMPLATE=<sw.js.in>
foreach(size 192 512)
  execute_process(COMMAND ${GFXGEN} --icon ${size} ${DIR}/icon-${size}.png RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${GFXGEN} could not draw the ${size} pixel icon")
  endif()
endforeach()
set(digests "")
file(GLOB scales RELATIVE ${DIR} ${DIR}/orchardia-scale*.data ${DIR}/orchardia-scale*.json)
list(SORT scales)
foreach(f index.html orchardia.js orchardia.wasm orchardia.data orchardia-more.data orchardia-more.json
        manifest.webmanifest icon-192.png icon-512.png ${scales})
  file(SHA256 ${DIR}/${f} d)
  string(APPEND digests "${d}")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 PAGE_VERSION)
configure_file(${TEMPLATE} ${DIR}/sw.js @ONLY)
