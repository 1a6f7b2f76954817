# The web backend (platform/web): the page's canvas, pointer, keys, timers
# and title over Emscripten's C API, and the program's CP932 texts through a
# table of their own.
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cp932_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cp932_web.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native_backend_web.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_backend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_window.cpp
)

# kibra_web_page(target): links `target` as kibra.html, kibra.js and
# kibra.wasm, the page built on shell.html.
function(kibra_web_page target)
  set(shell ${PROJECT_SOURCE_DIR}/platform/web/shell.html)
  set_target_properties(${target} PROPERTIES SUFFIX ".html" LINK_DEPENDS ${shell})
  # Debian's emcc crashes minifying the page at -O2 and above.
  target_link_options(${target} PRIVATE "--shell-file=${shell}" "SHELL:-s MINIFY_HTML=0")
endfunction()
