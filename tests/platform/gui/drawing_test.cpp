// Drawing checked on rendered pixels: colours, lines, clipping, off-screen
// bitmaps, text, scrolling pixels, PNG output and font sizes.
#include <cairo.h>

#include <cstdio>
#include <string>

#include "gui_fixture.h"

namespace {
// Colour of one window pixel as 0xRRGGBB. Positions count from the lower left corner, with y
// growing upwards.
unsigned long at(IWindow* w, long x, long y) { return zor::gui::pixelAt(w, IPoint(x, y)); }
}  // namespace

class DrawingTest : public GuiTest {};

TEST_F(DrawingTest, PlatformColours) {
  EXPECT_EQ(IColor(IColor::paleGray).asRGBLong(), 0xCCCCCCUL);
  EXPECT_EQ(IColor(IColor::black).asRGBLong(), 0x000000UL);
  EXPECT_EQ(IColor(IColor::white).asRGBLong(), 0xFFFFFFUL);
  EXPECT_EQ(IColor(IColor::darkBlue).asRGBLong(), 0x000080UL);
  // Red is in the highest of the three bytes and blue in the lowest.
  EXPECT_EQ(IColor(1, 2, 3).asRGBLong(), 0x010203UL);
}

TEST_F(DrawingTest, LinesRectanglesAndClipping) {
  FrameWithCanvas f;
  FunctionPainter painter([](IGraphicContext& gc, const IRectangle&) {
    gc.setFillColor(IColor::white).fillRectangle(IRectangle(IPoint(), gc.size()));
    gc.setPenColor(IColor::black).drawLine(IPoint(10, 5), IPoint(19, 5));  // both ends drawn
    gc.drawLine(IPoint(30, 0), IPoint(30, 9));
    gc.setFillColor(IColor::red).fillRectangle(IRectangle(50, 50, 60, 60));
    gc.setClipRegion(IRectangle(100, 100, 110, 110));
    gc.setFillColor(IColor::blue).fillRectangle(IRectangle(90, 90, 130, 130));  // only the clip shows
    gc.clearClipRegion();
    gc.setFillColor(IColor::green).setPenColor(IColor::black).setDrawOperation(IGraphicContext::fillAndFrame);
    gc.drawRectangle(IRectangle(150, 10, 160, 20));
  });
  painter.handleEventsFor(&f.canvas);
  settle();
  IWindow* c = &f.canvas;
  EXPECT_EQ(at(c, 9, 5), 0xFFFFFFUL);
  EXPECT_EQ(at(c, 10, 5), 0x000000UL);
  EXPECT_EQ(at(c, 19, 5), 0x000000UL);
  EXPECT_EQ(at(c, 20, 5), 0xFFFFFFUL);
  EXPECT_EQ(at(c, 15, 4), 0xFFFFFFUL);
  EXPECT_EQ(at(c, 15, 6), 0xFFFFFFUL);
  EXPECT_EQ(at(c, 30, 9), 0x000000UL);
  EXPECT_EQ(at(c, 30, 10), 0xFFFFFFUL);
  EXPECT_EQ(at(c, 50, 50), 0xFF0000UL);
  EXPECT_EQ(at(c, 59, 59), 0xFF0000UL);
  EXPECT_EQ(at(c, 60, 59), 0xFFFFFFUL);  // right and top edges excluded
  EXPECT_EQ(at(c, 100, 100), 0x0000FFUL);
  EXPECT_EQ(at(c, 109, 109), 0x0000FFUL);
  EXPECT_EQ(at(c, 99, 100), 0xFFFFFFUL);
  EXPECT_EQ(at(c, 110, 105), 0xFFFFFFUL);
  EXPECT_EQ(at(c, 150, 10), 0x000000UL);  // frame
  EXPECT_EQ(at(c, 155, 15), 0x00FF00UL);  // fill
  EXPECT_EQ(at(c, 159, 19), 0x000000UL);
}

TEST_F(DrawingTest, PaintIsClippedToTheInvalidAreaAndTheWindow) {
  FrameWithCanvas f;
  FillPainter fill(IColor::white);
  fill.handleEventsFor(&f.canvas);
  // Covers pixels 0 to 19 of the parent, which makes (19, 19) its last pixel and (20, 20) the
  // parent's.
  ICanvas child(3, &f.canvas, &f.canvas, IRectangle(0, 0, 20, 20));
  FunctionPainter overflow([](IGraphicContext& gc, const IRectangle&) {
    gc.setFillColor(IColor::red).fillRectangle(IRectangle(-100, -100, 500, 500));  // far past its window
  });
  overflow.handleEventsFor(&child);
  settle();
  EXPECT_EQ(at(&f.canvas, 19, 19), 0xFF0000UL);
  EXPECT_EQ(at(&f.canvas, 20, 20), 0xFFFFFFUL);
  // Only the invalid part is painted again.
  fill.setColor(IColor::blue);
  // The painter would now fill everything blue, so the white pixel at x = 111 shows that painting
  // was held to the invalid rectangle, 100 to 109.
  f.canvas.refresh(IRectangle(100, 100, 110, 110));
  settle();
  EXPECT_EQ(at(&f.canvas, 105, 105), 0x0000FFUL);
  EXPECT_EQ(at(&f.canvas, 111, 105), 0xFFFFFFUL);
}

TEST_F(DrawingTest, OffScreenBitmapIsCopiedInOneStep) {
  FrameWithCanvas f;
  FunctionPainter painter([](IGraphicContext& gc, const IRectangle&) {
    // A context built from a size draws into memory; nothing reaches the window until copyBitmap.
    IGraphicContext bitmap(gc.size());
    bitmap.setFillColor(IColor::paleGray).fillRectangle(IRectangle(IPoint(), bitmap.size()));
    bitmap.setFillColor(IColor::black).fillRectangle(IRectangle(0, 0, 5, 5));
    EXPECT_EQ(bitmap.pixel(IPoint(0, 0)), 0x000000UL);
    gc.copyBitmap(bitmap);
  });
  painter.handleEventsFor(&f.canvas);
  settle();
  EXPECT_EQ(at(&f.canvas, 0, 0), 0x000000UL);
  EXPECT_EQ(at(&f.canvas, 4, 4), 0x000000UL);
  EXPECT_EQ(at(&f.canvas, 5, 5), 0xCCCCCCUL);
  // The far corner shows that the copy covers the whole window.
  EXPECT_EQ(at(&f.canvas, f.canvas.size().width() - 1, f.canvas.size().height() - 1), 0xCCCCCCUL);
}

TEST_F(DrawingTest, TextInPenColourAtItsBaseline) {
  FrameWithCanvas f;
  IFont font("Helv", 20);
  FunctionPainter painter([&font](IGraphicContext& gc, const IRectangle&) {
    gc.setFillColor(IColor::white).fillRectangle(IRectangle(IPoint(), gc.size()));
    gc.setFont(font)
        .setPenColor(IColor::red)
        .setTextAlignment(IGraphicContext::alignLeft, IGraphicContext::alignBaseline);
    gc.drawString("HH", IPoint(10, 50));
    gc.drawString("bad \xff\xfe text", IPoint(10, 100));  // invalid UTF-8 does not stop drawing
    gc.setFillColor(IColor::blue).fillRectangle(IRectangle(200, 200, 210, 210));
  });
  painter.handleEventsFor(&f.canvas);
  settle();
  int redBelow = 0, redAbove = 0, redInside = 0;
  for (long x = 10; x < 10 + font.textWidth("HH"); ++x)
    for (long y = 40; y < 75; ++y) {
      unsigned long p = at(&f.canvas, x, y);
      bool reddish = (p >> 16) > 0xC0 && ((p >> 8) & 0xFF) < 0x40;
      if (!reddish) continue;
      if (y < 50)
        ++redBelow;
      else if (y > 50 + font.maxAscender())
        ++redAbove;
      else
        ++redInside;
    }
  EXPECT_GT(redInside, 40);
  EXPECT_EQ(redBelow, 0);  // "H" has no descender
  EXPECT_EQ(redAbove, 0);
  EXPECT_EQ(at(&f.canvas, 205, 205), 0x0000FFUL);
}

TEST_F(DrawingTest, PointSizeIsPixelEmHeight) {
  IFont small("Helv", 10), big("Helv", 20);
  EXPECT_EQ(big.cairoFamily(), "DejaVu Sans");
  EXPECT_EQ(IFont("Courier").cairoFamily(), "DejaVu Sans Mono");
  EXPECT_NEAR(big.textWidth("XXXXX"), 2 * small.textWidth("XXXXX"), 3);
  EXPECT_GE(big.maxCharHeight(), 20);
  // The upper bound tells pixels from points: at 96 dpi, 20 points would be about 27 pixels and
  // fail here.
  EXPECT_LE(big.maxCharHeight(), 26);
  EXPECT_TRUE(IFont("Courier", 12).isFixed());
  EXPECT_FALSE(small.isFixed());
  EXPECT_EQ(small.textWidth(""), 0);
}

namespace {
// A text drawn black on white into a bitmap, at x 4 on a baseline at y 20.
struct TextImage {
  TextImage(const IFont& font, const char* text) : gc(ISize(200, 60)) {
    gc.setFont(font).setPenColor(IColor::black).drawString(text, IPoint(4, 20));
  }
  long ink() const {
    long count = 0;
    for (long y = 0; y < 60; ++y)
      for (long x = 0; x < 200; ++x) count += gc.pixel(IPoint(x, y)) != 0xFFFFFFUL;
    return count;
  }
  bool operator==(const TextImage& other) const {
    for (long y = 0; y < 60; ++y)
      for (long x = 0; x < 200; ++x)
        if (gc.pixel(IPoint(x, y)) != other.gc.pixel(IPoint(x, y))) return false;
    return true;
  }
  IGraphicContext gc;
};
}  // namespace

// Text is shaped: kerned pairs sit closer than their letters apart, and a
// character the face lacks comes from another font (the smiling face is in
// DejaVu Sans, not in the monospaced face), drawn as that font draws it and
// not as a box.
TEST_F(DrawingTest, TextIsKernedAndFallsBackForMissingGlyphs) {
  IFont sans("Helv", 40);
  for (const char* pair : {"Vo", "AV", "To"})
    EXPECT_LT(sans.textWidth(pair),
              sans.textWidth(std::string(1, pair[0]).c_str()) + sans.textWidth(pair + 1))
        << pair;
  const char* smile = "😀";  // U+1F600
  TextImage fallback(IFont("Courier", 30), smile);
  TextImage direct(IFont("Helv", 30), smile);
  EXPECT_GT(direct.ink(), 100);
  EXPECT_TRUE(fallback == direct) << "the missing glyph is not DejaVu Sans's";
}

TEST_F(DrawingTest, ScrollMovesPixelsAndInvalidatesTheUncoveredStrip) {
  FrameWithCanvas f;
  int paints = 0;
  IColor background = IColor::white;
  FunctionPainter painter([&paints, &background](IGraphicContext& gc, const IRectangle& invalid) {
    ++paints;
    gc.setFillColor(background).fillRectangle(invalid);
  });
  painter.handleEventsFor(&f.canvas);
  settle();
  {
    IGraphicContext direct(&f.canvas);  // drawing outside a paint event
    direct.setFillColor(IColor::red).fillRectangle(IRectangle(10, 10, 20, 20));
  }
  paints = 0;
  background = IColor::green;
  f.canvas.scroll(0, 30, IRectangle(0, 0, 100, 100));
  settle();
  EXPECT_EQ(at(&f.canvas, 15, 45), 0xFF0000UL);   // moved up by 30
  EXPECT_EQ(at(&f.canvas, 15, 15), 0x00FF00UL);   // in the uncovered strip, painted again
  EXPECT_EQ(at(&f.canvas, 15, 35), 0xFFFFFFUL);   // moved, not painted
  EXPECT_EQ(at(&f.canvas, 150, 15), 0xFFFFFFUL);  // outside the area
  EXPECT_EQ(paints, 1);
}

TEST_F(DrawingTest, SavePngWritesWhatTheWindowShows) {
  FrameWithCanvas f;
  FillPainter fill(IColor::blue);
  fill.handleEventsFor(&f.canvas);
  settle();
  std::string path = ::testing::TempDir() + "gui_canvas.png";
  ASSERT_TRUE(zor::gui::savePng(&f.canvas, path.c_str()));
  // Reading the file back through cairo checks the PNG itself, not just the result of savePng.
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(image), f.canvas.size().width());
  EXPECT_EQ(cairo_image_surface_get_height(image), f.canvas.size().height());
  auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(image));
  // Each pixel is a 32-bit value with the colour in its low 24 bits; the mask drops the top byte,
  // which is not part of the colour.
  EXPECT_EQ(row[0] & 0xFFFFFFU, 0x0000FFU);
  cairo_surface_destroy(image);
  std::remove(path.c_str());
  f.frame.hide();
  // A hidden window has nothing to save, and the call reports that by returning false.
  EXPECT_FALSE(zor::gui::savePng(&f.canvas, path.c_str()));
}
