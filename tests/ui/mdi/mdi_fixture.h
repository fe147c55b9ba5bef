// Shared fixture of the MDI tests: a headless MDI frame whose viewport has a
// known size, document windows made on demand, and helpers that read child
// rectangles in the viewport's coordinates.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "zor/gui_testing.h"
#include "zor/zoruil.h"

class MdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zor::gui::useHeadless(1280, 1024);
    frame = std::make_unique<IMDIFrameWindow>(1, nullptr, nullptr, IRectangle(0, 100, 808, 728));
    frame->show();
    settle();
  }
  void TearDown() override {
    children.clear();
    frame.reset();
  }

  static void settle() { ASSERT_TRUE(zor::gui::processEvents(10000)); }

  // Makes `count` shown document windows at (10 + 5k, 10 + 5k), 200 x 150.
  void addChildren(int count, bool show = true) {
    for (int i = 0; i < count; ++i) {
      long at = 10 + 5L * static_cast<long>(children.size());
      auto child = std::make_unique<IMDIChildWindow>(100 + children.size(), frame.get(),
                                                     IRectangle(IPoint(at, at), ISize(200, 150)), 1,
                                                     IFrameWindow::defaultStyle(), "Doc");
      child->setTitleText((IString("Doc ") + IString(static_cast<long>(children.size()) + 1)).c_str());
      if (show) child->show();
      children.push_back(std::move(child));
    }
    settle();
  }

  IMDIViewPort* viewport() const { return frame->viewPort(); }
  ICanvas* canvas() const { return frame->clientCanvas(); }
  long W() const { return viewport()->size().width(); }
  long H() const { return viewport()->size().height(); }

  // A window's rectangle in the viewport's coordinates.
  IRectangle inViewport(const IWindow* window) const {
    IRectangle r = window->rect();
    return IRectangle(IWindow::mapPoint(r.bottomLeft(), window->parent(), viewport()),
                      IWindow::mapPoint(r.topRight(), window->parent(), viewport()));
  }
  // The eligible children front to back (the order the arranging uses).
  std::vector<IWindow*> frontToBack() const { return canvas()->children(); }

  std::unique_ptr<IMDIFrameWindow> frame;
  std::vector<std::unique_ptr<IMDIChildWindow>> children;
};
