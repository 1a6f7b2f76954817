# The platform's core (application object, forms, timers, services, error
# text, clock, colours), its in-memory backend, and the native backend of
# the system it is built for: SDL2 on Linux, USER and GDI on Windows, the
# page's own script in a web browser.
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bgrx_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/colour.cpp
  ${CMAKE_CURRENT_LIST_DIR}/error.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/memory_backend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tick_schedule.cpp
)

if(WIN32)
  target_sources(platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/cp932_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/native_backend_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32_backend.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32_error.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32_window.cpp
  )
  # Only wide-character calls, and none of the min/max macros.
  target_compile_definitions(platform PRIVATE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
  target_link_libraries(platform PRIVATE user32 gdi32)
elseif(EMSCRIPTEN)
  include(${PROJECT_SOURCE_DIR}/platform/web/web.cmake)
else()
  find_package(SDL2 REQUIRED)
  find_package(X11 REQUIRED)
  target_sources(platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/cp932.cpp
    ${CMAKE_CURRENT_LIST_DIR}/native_backend_sdl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_backend.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_video.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/x11_lost_display.cpp
    ${CMAKE_CURRENT_LIST_DIR}/x11_pointer.cpp
  )
  # SDL and X11 stay private: nothing that links platform sees their headers.
  target_include_directories(platform SYSTEM PRIVATE ${SDL2_INCLUDE_DIRS} ${X11_INCLUDE_DIR})
  target_link_libraries(platform PRIVATE SDL2::SDL2 X11::X11)
endif()
