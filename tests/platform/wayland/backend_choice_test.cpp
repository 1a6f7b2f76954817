// The Linux program's choice of backend: what it tries for each request in
// each environment, and the one line it says when nothing answers.

#include "platform/linux/backend_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::BackendRequest;
using platform::DisplayEnvironment;
using platform::WindowSystem;

TEST(waylandBackendChoice, WaylandFirstWhereACompositorIsNamedThenX11) {
  struct Case {
    const char* name;
    BackendRequest request;
    DisplayEnvironment env;
    std::vector<WindowSystem> tried;
  };
  const DisplayEnvironment both{"", "wayland-1", ":0"};
  const Case cases[] = {
      {"both named", std::nullopt, both, {WindowSystem::Wayland, WindowSystem::X11}},
      {"a socket handed down", std::nullopt, {"5", "", ""}, {WindowSystem::Wayland}},
      {"Wayland alone", std::nullopt, {"", "wayland-0", ""}, {WindowSystem::Wayland}},
      {"X11 alone", std::nullopt, {"", "", ":1"}, {WindowSystem::X11}},
      {"neither", std::nullopt, {"", "", ""}, {}},
      {"--backend=x11 beside a compositor", WindowSystem::X11, both, {WindowSystem::X11}},
      // X11 says itself why it has no display.
      {"--backend=x11 without DISPLAY", WindowSystem::X11, {"", "wayland-0", ""}, {WindowSystem::X11}},
      {"--backend=wayland beside DISPLAY", WindowSystem::Wayland, both, {WindowSystem::Wayland}},
      {"--backend=wayland without a compositor", WindowSystem::Wayland, {"", "", ":0"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::BackendsToTry(c.request, c.env), c.tried);
  }
}

TEST(waylandBackendChoice, WhatItSaysWhenNothingAnswers) {
  struct Case {
    BackendRequest request;
    DisplayEnvironment env;
    std::string says;
  };
  const Case cases[] = {
      {std::nullopt,
       {"", "", ""},
       "neither WAYLAND_DISPLAY nor DISPLAY is set, so there is no display to show the window "
       "on; run kibra in a desktop session, or set WAYLAND_DISPLAY to a running Wayland "
       "compositor or DISPLAY to a running X server"},
      {std::nullopt,
       {"", "wayland-9", ""},
       "the Wayland compositor \"wayland-9\" (WAYLAND_DISPLAY) did not answer and DISPLAY is not "
       "set; set WAYLAND_DISPLAY to a running Wayland compositor or DISPLAY to a running X "
       "server"},
      {std::nullopt,
       {"7", "wayland-9", ""},
       "the Wayland compositor of WAYLAND_SOCKET=7 did not answer and DISPLAY is not set; set "
       "WAYLAND_DISPLAY to a running Wayland compositor or DISPLAY to a running X server"},
      {WindowSystem::Wayland,
       {"", "", ":0"},
       "WAYLAND_DISPLAY is not set, so there is no Wayland compositor to show the window on; set "
       "it to a running compositor, or leave out --backend=wayland"},
      {WindowSystem::Wayland,
       {"", "wayland-9", ":0"},
       "the Wayland compositor \"wayland-9\" (WAYLAND_DISPLAY) did not answer; set "
       "WAYLAND_DISPLAY to a running compositor, or leave out --backend=wayland"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const std::string said = platform::WhyNoBackend(c.request, c.env);
    EXPECT_EQ(said, c.says);
    EXPECT_EQ(said.find('\n'), std::string::npos);
  }
}

}  // namespace
