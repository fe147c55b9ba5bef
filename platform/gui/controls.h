// A small control for the layer's own dialogs: a list of texts with one
// selected line (click, Up, Down, Home, End). Internal.
#pragma once

#include <string>
#include <vector>

#include "zor/gui/iwindow.h"

namespace zor::gui::detail {
class ListBox : public IWindow {
 public:
  static constexpr long itemHeight = 16;
  ListBox(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rect);
  void setItems(const std::vector<std::string>& items);
  void select(long index);
  long selection() const { return m_selection; }
  long topIndex() const { return m_top; }

 protected:
  bool defaultProcedure(IEvent& event) override;

 private:
  long visibleLines() const;
  std::vector<std::string> m_items;
  long m_selection = -1;
  long m_top = 0;
};
}  // namespace zor::gui::detail
