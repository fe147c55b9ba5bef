// ContextKey: Shift+F10 and the Menu key open a table's context menu, as the
// right mouse button does, at the middle of the table (the window layer sends
// wmContextMenu to the focus window, which passes it on to its owner).
//
// Thread: the table's window thread.
#pragma once

#include <functional>
#include <utility>

#include "zor/gui/ievent.h"
#include "zor/gui/ihandler.h"
#include "zor/gui/iwindow.h"

class ContextKey : public IHandler {
 public:
  using Open = std::function<void(const IPoint& inTable)>;
  ContextKey(IWindow& table, Open open) : m_table(table), m_open(std::move(open)) { handleEventsFor(&table); }

 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() != wmContextMenu || !m_open) return false;
    m_open(IPoint(m_table.size().width() / 2, m_table.size().height() / 2));
    return true;
  }

 private:
  IWindow& m_table;
  Open m_open;
};
