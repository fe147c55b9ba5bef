// Shared fixture of the window-layer tests: the headless backend, running
// the loop until idle, and small handlers that paint or record.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "zor/gui.h"
#include "zor/gui_testing.h"

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override { zor::gui::useHeadless(1280, 1024); }
  static void settle() { ASSERT_TRUE(zor::gui::processEvents(10000)); }
};

// Fills whatever is invalid with one colour.
class FillPainter : public IPaintHandler {
 public:
  explicit FillPainter(IColor color) : m_color(color) {}
  void setColor(IColor color) { m_color = color; }
  int paints = 0;

 protected:
  bool paintWindow(IPaintEvent& event) override {
    ++paints;
    event.clearBackground(m_color);
    return true;
  }

 private:
  IColor m_color;
};

// Paints with a function.
class FunctionPainter : public IPaintHandler {
 public:
  explicit FunctionPainter(std::function<void(IGraphicContext&, const IRectangle&)> paint)
      : m_paint(std::move(paint)) {}

 protected:
  bool paintWindow(IPaintEvent& event) override {
    m_paint(event.graphicContext(), event.rect());
    return true;
  }

 private:
  std::function<void(IGraphicContext&, const IRectangle&)> m_paint;
};

// A top-level frame with a canvas client, shown.
struct FrameWithCanvas {
  explicit FrameWithCanvas(const IRectangle& rect = IRectangle(100, 100, 500, 400))
      : frame(1, nullptr, nullptr, rect, IFrameWindow::defaultStyle(), "Test"), canvas(7, &frame, &frame) {
    frame.setClient(&canvas);
    frame.show();
  }
  IFrameWindow frame;
  ICanvas canvas;
};
