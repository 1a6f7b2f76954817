# Writes a C++ header that holds the program's icon as the window manager
# reads it from _NET_WM_ICON: for each size, its width, its height and then
# its pixels as 32-bit A, R, G, B words, rows top first.
#
#   cmake -DOUTPUT=header.h -DSIZES="16;32;48" -DRAW_FILES="a.rgba;b.rgba;c.rgba" -P pixels_to_header.cmake
#
# Each raw file holds size x size pixels of R, G, B, A bytes, not
# premultiplied.
list(LENGTH SIZES count)
list(LENGTH RAW_FILES rawCount)
if(NOT count EQUAL rawCount OR count EQUAL 0)
  message(FATAL_ERROR "SIZES and RAW_FILES must name the same number of icons")
endif()
math(EXPR last "${count} - 1")
set(words "")
foreach(i RANGE ${last})
  list(GET SIZES ${i} size)
  list(GET RAW_FILES ${i} raw)
  file(READ "${raw}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR expected "${size} * ${size} * 8")
  if(NOT digits EQUAL expected)
    message(FATAL_ERROR "${raw} holds ${digits} hex digits, not the ${expected} of a ${size} px icon")
  endif()
  string(APPEND words "  ${size}, ${size},\n")
  # R, G, B, A bytes become 0xAARRGGBB.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])([0-9a-f][0-9a-f])([0-9a-f][0-9a-f])([0-9a-f][0-9a-f])"
         "0x\\4\\1\\2\\3u," pixels "${hex}")
  # Eight words a line.
  set(word "0x[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]u,")
  string(REGEX REPLACE "(${word}${word}${word}${word}${word}${word}${word}${word})" "\\1\n"
         pixels "${pixels}")
  string(APPEND words "${pixels}\n")
endforeach()
file(WRITE "${OUTPUT}"
  "#pragma once\n"
  "// Generated at build time from the icons in packaging/icons; do not edit.\n"
  "// For each size: width, height, then width x height A, R, G, B words.\n"
  "#include <cstdint>\n\n"
  "namespace platform {\n\n"
  "inline constexpr std::uint32_t ProgramIconWords[] = {\n${words}};\n\n"
  "}  // namespace platform\n")
