// The scale the desktop asks an X11 window to take, from GDK_SCALE and the
// screen's resources, without a server.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/x11/x11_window_scale.h"

namespace {

TEST(XftDpi, ReadsTheResourceNamedXftDpiOnly) {
  struct Case {
    const char* what;
    const char* resources;
    std::optional<double> dpi;
  };
  const Case cases[] = {
      {"as xrdb stores it", "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 192},
      {"last line without a line feed", "Xft.hinting:\t1\nXft.dpi:\t144", 144},
      {"spaces around", "  Xft.dpi :  120  \n", 120},
      {"a fraction", "Xft.dpi:\t96.5\n", 96.5},
      {"the last one counts", "Xft.dpi:\t96\nXft.dpi:\t288\n", 288},
      {"a later bad one hides an earlier", "Xft.dpi:\t192\nXft.dpi:\tlarge\n", {}},
      {"none", "Xcursor.size:\t48\n", {}},
      {"empty", "", {}},
      {"a wildcard is another resource", "*dpi:\t192\nXft*dpi:\t192\n", {}},
      {"case counts", "xft.dpi:\t192\n", {}},
      {"a longer name", "Xft.dpix:\t192\nMyXft.dpi:\t192\n", {}},
      {"zero", "Xft.dpi:\t0\n", {}},
      {"negative", "Xft.dpi:\t-192\n", {}},
      {"junk after", "Xft.dpi:\t192dpi\n", {}},
      {"no value", "Xft.dpi:\n", {}},
      {"only a point", "Xft.dpi:\t.\n", {}},
      {"no colon", "Xft.dpi 192\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::XftDpi(c.resources), c.dpi);
  }
}

TEST(X11SystemScale, GdkScaleFirstThenXftDpiThenOne) {
  struct Case {
    const char* what;
    const char* gdkScale;
    const char* resources;
    std::int32_t factor;
  };
  const Case cases[] = {
      {"nothing set", nullptr, "", 1},
      {"GDK_SCALE", "3", "", 3},
      {"GDK_SCALE over Xft.dpi", "1", "Xft.dpi:\t192\n", 1},
      {"Xft.dpi", nullptr, "Xft.dpi:\t192\n", 2},
      {"Xft.dpi of 1.5 times", nullptr, "Xft.dpi:\t144\n", 2},
      {"Xft.dpi just under 1.5 times", nullptr, "Xft.dpi:\t143\n", 1},
      {"junk GDK_SCALE is ignored", "2.5", "Xft.dpi:\t288\n", 3},
      {"empty GDK_SCALE is ignored", "", "Xft.dpi:\t192\n", 2},
      {"GDK_SCALE out of range is ignored", "16", "", 1},
      {"bad Xft.dpi is ignored", nullptr, "Xft.dpi:\thigh\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::X11SystemScale(c.gdkScale, c.resources).Factor, c.factor);
  }
}

}  // namespace
