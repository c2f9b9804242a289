# Writes the service worker of the release in BUILD (cmake -P, after the
# page's files are built): its name is a hash of every file it keeps, so a
# release that differs in any file is a new service worker, which the
# browser then fetches whole.
file(GLOB demo RELATIVE ${BUILD} ${BUILD}/demo/*)
set(files index.html page.js board_open.js board_zip.js board_check.js check_worker.js touch.js manifest.webmanifest
  app-192.png app-512.png zentil.js zentil.wasm zentil-scalar.wasm check.js check.wasm archive.js archive.wasm
  maker.html maker.js maker_build.js maker_views.js maker_png.js maker_code.js maker_code.wasm ${demo})
set(kept "")
set(hashes "")
foreach(file IN LISTS files)
  if(EXISTS ${BUILD}/${file})
    file(SHA256 ${BUILD}/${file} hash)
    string(APPEND hashes "${file} ${hash}\n")
    list(APPEND kept "'${file}'")
  endif()
endforeach()
string(SHA256 release "${hashes}")
string(SUBSTRING ${release} 0 16 ZENTIL_RELEASE)
list(JOIN kept ", " ZENTIL_RELEASE_FILES)
configure_file(${TEMPLATE} ${BUILD}/service-worker.js @ONLY)
