/// @file
/// IPushButton: a button with a centred text (grey while it is disabled, when
/// it takes no input either). A click with the first mouse
/// button posts a command event (wmCommand, parameter 1 = the button's
/// identifier) to its owner, or to its parent when it has none. Keys it does
/// not take go on to the owner, as for every window.
///
/// Thread: the window's.
#pragma once

#include "zor/gui/iwindow.h"

namespace zor {

class IPushButton : public IWindow {
 public:
  IPushButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect, const char* text);

 protected:
  bool defaultProcedure(IEvent& event) override;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IPushButton;
#endif
