// TitleBar: the title-bar child (fidTitleBar) of a frame window: the title
// text, the minimise, maximise/restore and close buttons, and moving the
// frame by dragging. Internal.
#pragma once

#include <string>

#include "zor/gui/iwindow.h"

namespace zor {

class IFrameWindow;

}  // namespace zor

namespace zor::gui::detail {
class TitleBar : public IWindow {
 public:
  explicit TitleBar(IFrameWindow* frame);
  // The button at a point, as the system command it sends, or 0.
  unsigned long buttonAt(const IPoint& point) const;
  IRectangle buttonRect(unsigned long command) const;
  // The text as it fits the width: whole, or cut and ending in an ellipsis.
  std::string fitted(const char* text, long width) const;

 protected:
  bool defaultProcedure(IEvent& event) override;

 private:
  void paint(IGraphicContext& gc);
  IFrameWindow* m_frame;
  unsigned long m_pressed = 0;
  bool m_dragging = false;
  IPoint m_anchor;
  IPoint m_start;
};
}  // namespace zor::gui::detail
