# Puts the page's own files beside the program's kibra.js and kibra.wasm,
# and writes the service worker with the build's name: a hash of every file
# the worker keeps, so that any change makes a new cache.
#
# cmake -DPAGE_SOURCE=DIR -DICON=SVG -DOUT=DIR -P page_files.cmake
foreach(name PAGE_SOURCE ICON OUT)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "page_files.cmake needs -D${name}=...")
  endif()
endforeach()

foreach(file kibra.html page.css page.js kibra.webmanifest)
  file(COPY_FILE ${PAGE_SOURCE}/${file} ${OUT}/${file} ONLY_IF_DIFFERENT)
endforeach()
file(COPY_FILE ${ICON} ${OUT}/kibra.svg ONLY_IF_DIFFERENT)

set(hashes "")
foreach(file kibra.html page.css page.js kibra.js kibra.wasm kibra.svg kibra.webmanifest)
  file(SHA256 ${OUT}/${file} hash)
  string(APPEND hashes "${file} ${hash}\n")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING ${build} 0 16 KIBRA_PAGE_BUILD)
configure_file(${PAGE_SOURCE}/sw.js.in ${OUT}/sw.js @ONLY)
# The build sees the files as made now, even those that came out the same.
foreach(file kibra.html page.css page.js kibra.webmanifest kibra.svg sw.js)
  file(TOUCH ${OUT}/${file})
endforeach()
