// The window layer on Wayland: the GTK backend under a headless weston (no
// X server at all) shows a frame whose pixels the compositor's screenshot
// has, and the frame closes and the program ends cleanly.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/wayland_display.h"
#include "zor/gui.h"
#include "zor/gui/ieventloop.h"
#include "zor/gui_testing.h"

namespace {
// Handed to the waits and to the screenshot call, so that the frame's events go on being processed
// while the test waits for the compositor.
void pump() { zor::gui::processEvents(5); }

// Pixels of exactly one colour in a PNG file.
long countColour(const std::string& png, const IColor& colour) {
  // For a file it cannot read, cairo returns a surface in an error state, not null: the status
  // check then leaves the count at 0, and the surface is still destroyed.
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  long count = 0;
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(image);
    int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    // Packed like cairo's 32-bit pixels, red highest: 18, 160, 86 becomes 0x12A056. The comparison
    // masks off the top byte, which holds alpha or nothing.
    std::uint32_t rgb =
        (std::uint32_t{colour.redMix()} << 16) | (std::uint32_t{colour.greenMix()} << 8) | colour.blueMix();
    for (int y = 0; y < height; ++y) {
      // The stride is in bytes and may exceed width * 4, so the offset is added before the cast to
      // pixels.
      auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image) +
                                                         y * cairo_image_surface_get_stride(image));
      for (int x = 0; x < width; ++x)
        if ((row[x] & 0xFFFFFF) == rgb) ++count;
    }
  }
  cairo_surface_destroy(image);
  return count;
}
}  // namespace

TEST(Wayland, AFrameDrawsOnAWaylandCompositorAndCloses) {
  std::string missing = zor_test::WaylandDisplay::missingTools();
  if (!missing.empty()) GTEST_SKIP() << missing;
  zor_test::WaylandDisplay& display = zor_test::WaylandDisplay::start(1024, 768);
  ASSERT_TRUE(display.ok()) << display.error();

  const IColor mark(18, 160, 86);
  IFrameWindow frame(1, nullptr, nullptr, IRectangle(100, 200, 500, 600), IFrameWindow::defaultStyle(),
                     "ZorWayland");
  ICanvas client(2, &frame, &frame);
  client.setBackgroundColor(mark);
  frame.setClient(&client);
  frame.show();
  ASSERT_FALSE(zor::gui::isX11Backend());
  zor_test::pumpFor(500, pump);

  std::string shot = display.screenshot(pump);
  ASSERT_FALSE(shot.empty()) << "no screenshot from the compositor";
  long area = client.size().width() * client.size().height();
  // Multiplying before dividing keeps the integer arithmetic from giving 0: an area of 1000 pixels
  // needs 900.
  EXPECT_GE(countColour(shot, mark), area * 9 / 10) << "the client's colour on the screen";
  std::remove(shot.c_str());

  frame.close();
  EXPECT_TRUE(zor_test::pumpUntil([&] { return !frame.isValid(); }, pump, 5));
  // An invalid frame only shows the program's side; the compositor gets time to redraw before the
  // second screenshot.
  zor_test::pumpFor(300, pump);
  shot = display.screenshot(pump);
  ASSERT_FALSE(shot.empty());
  EXPECT_EQ(countColour(shot, mark), 0) << "the closed frame is gone from the screen";
  std::remove(shot.c_str());
}
