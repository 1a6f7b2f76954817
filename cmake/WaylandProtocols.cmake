# kibra_wayland_protocol(OUT NAME XML): generates the client side of the
# Wayland protocol XML describes, at build time with wayland-scanner, as
# NAME-client.h and NAME-protocol.c in the current binary folder's
# generated/DIR, where DIR is the current source folder's path in the tree
# (platform/wayland for the backend); adds both files to the list OUT. The
# generated C is the scanner's, compiled without our warnings.
find_package(PkgConfig REQUIRED)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
if(NOT WAYLAND_SCANNER OR NOT WAYLAND_PROTOCOLS_DIR)
  message(FATAL_ERROR "the Wayland backend needs wayland-scanner (libwayland-dev) and "
                      "wayland-protocols")
endif()

function(kibra_wayland_protocol out name xml)
  file(RELATIVE_PATH room ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/generated/${room})
  add_custom_command(
    OUTPUT ${dir}/${name}-client.h ${dir}/${name}-protocol.c
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${dir}/${name}-client.h
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${dir}/${name}-protocol.c
    DEPENDS ${xml}
    COMMENT "Generating the client code of the ${name} protocol"
    VERBATIM)
  set_source_files_properties(${dir}/${name}-protocol.c PROPERTIES COMPILE_OPTIONS "-w")
  set(${out} ${${out}} ${dir}/${name}-client.h ${dir}/${name}-protocol.c PARENT_SCOPE)
endfunction()

# kibra_wayland_server_protocol(OUT NAME XML): the server side, for the
# tests' own compositors, as NAME-server.h and NAME-protocol.c, in the
# same place and way as kibra_wayland_protocol.
function(kibra_wayland_server_protocol out name xml)
  file(RELATIVE_PATH room ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/generated/${room})
  add_custom_command(
    OUTPUT ${dir}/${name}-server.h ${dir}/${name}-protocol.c
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${WAYLAND_SCANNER} server-header ${xml} ${dir}/${name}-server.h
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${dir}/${name}-protocol.c
    DEPENDS ${xml}
    COMMENT "Generating the server code of the ${name} protocol"
    VERBATIM)
  set_source_files_properties(${dir}/${name}-protocol.c PROPERTIES COMPILE_OPTIONS "-w")
  set(${out} ${${out}} ${dir}/${name}-server.h ${dir}/${name}-protocol.c PARENT_SCOPE)
endfunction()
