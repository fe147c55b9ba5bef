// MonitorPane: the filter line's layout, painting and keys.
#include "views/monitor_pane.h"

#include "views/clipboard_copy.h"
#include "views/typed_text.h"
#include "zor/gui/iclipboard.h"
#include "zor/gui/igraphiccontext.h"
#include "zor/gui/ihandlers.h"

namespace {
// Room for 4 pixels below the descenders, where LinePainter puts its baseline, and 4 above: a
// 16-pixel font gives a 24-pixel line.
long lineHeight() { return IFont().maxCharHeight() + 8; }
}  // namespace

class MonitorPane::Layout : public IResizeHandler {
 public:
  explicit Layout(MonitorPane& pane) : m_pane(pane) {}

 protected:
  bool windowResize(IResizeEvent&) override {
    m_pane.layout();
    return false;
  }

 private:
  MonitorPane& m_pane;
};

class MonitorPane::LinePainter : public IPaintHandler {
 public:
  explicit LinePainter(MonitorPane& pane) : m_pane(pane) {}

 protected:
  bool paintWindow(IPaintEvent& event) override {
    IGraphicContext& gc = event.graphicContext();
    ISize size = gc.size();
    gc.setFillColor(IColor(0xFF, 0xF8, 0xD0)).fillRectangle(IRectangle(IPoint(), size));
    gc.setPenColor(IColor::black);
    std::string shown = "Filter: " + m_pane.m_text + (m_pane.m_typing ? "_" : "");
    gc.drawString(shown.c_str(), IPoint(6, gc.font().maxDescender() + 4));
    return true;
  }

 private:
  MonitorPane& m_pane;
};

// On the table, ahead of the monitor's own keys.
class MonitorPane::FilterKeys : public IKeyboardHandler {
 public:
  explicit FilterKeys(MonitorPane& pane) : m_pane(pane) {}

 protected:
  bool key(IKeyboardEvent& event) override {
    if (event.isUpTransition()) return false;
    int key = event.key();
    if (event.isCtrlDown() && (key == 'f' || key == 'F')) {
      m_pane.openFilter();
      return true;
    }
    if (event.isCtrlDown() && (key == 'c' || key == 'C')) {
      m_pane.copySelectedRows();
      return true;
    }
    if (!m_pane.m_typing) {
      // Esc is taken only while there is a kept filter to clear; otherwise the table's other
      // handlers get it.
      if (key == IKeyboardEvent::escape && !m_pane.m_text.empty()) {
        m_pane.closeFilter(true);
        return true;
      }
      return false;
    }
    switch (key) {
      case IKeyboardEvent::escape:
        m_pane.closeFilter(true);
        return true;
      case IKeyboardEvent::enter:
        m_pane.closeFilter(false);
        return true;
      case IKeyboardEvent::backspace: {
        std::string text = m_pane.m_text;
        dropLastCharacter(text);
        // Once the text is empty the line still stays open, since m_typing remains true.
        m_pane.setFilter(text);
        return true;
      }
      default:
        // Cursor keys and other non-characters are passed on, so the table can be walked while
        // typing.
        if (!event.isCharacter() || event.isCtrlDown() || key < 0x20) return false;
        std::string text = m_pane.m_text;
        appendUtf8(text, key);
        m_pane.setFilter(text);
        return true;
    }
  }

 private:
  MonitorPane& m_pane;
};

// m_pane is declared first because the line and the table are its children; members are destroyed
// in reverse, so the handlers and the monitor go before it.
MonitorPane::MonitorPane(unsigned long id, IWindow* parent, QuoteStore& store, long hapl,
                         std::vector<long> columns)
    : m_pane(id, parent, parent),
      m_line(id + 50000, &m_pane, &m_pane),
      m_monitor(std::make_unique<QuoteMonitor>(id + 60000, &m_pane, store, hapl, std::move(columns))),
      m_layout(std::make_unique<Layout>(*this)),
      m_linePainter(std::make_unique<LinePainter>(*this)),
      m_keys(std::make_unique<FilterKeys>(*this)),
      m_contextMenu(std::make_unique<MonitorContextMenu>(*this)) {
  m_layout->handleEventsFor(&m_pane);
  m_linePainter->handleEventsFor(&m_line);
  m_keys->handleEventsFor(&m_monitor->table());
  m_line.hide();
  layout();
}

MonitorPane::~MonitorPane() = default;

// y counts from the bottom: in a pane 400 high with a 24-pixel line, the line sits at y 376 and
// the table fills the 376 pixels below. In a pane lower than the line, the line takes the whole
// height, so the table's height stops at 0 instead of turning negative.
void MonitorPane::layout() {
  ISize size = m_pane.size();
  bool line = m_typing || !m_text.empty();
  long h = line ? std::min(lineHeight(), size.height()) : 0;
  m_line.show(line);
  if (line) m_line.moveSizeTo(IRectangle(IPoint(0, size.height() - h), ISize(size.width(), h)));
  m_monitor->table().moveSizeTo(IRectangle(IPoint(0, 0), ISize(size.width(), size.height() - h)));
}

// Keeps the text already set, so typing continues it. The focus goes to the table because
// FilterKeys listens there, not on the line.
void MonitorPane::openFilter() {
  m_typing = true;
  layout();
  m_line.refresh();
  m_monitor->table().setFocus();
}

// m_text is set before layout(), which reads it to decide whether the line shows. m_typing is left
// alone, so a restored filter shows without the trailing underscore.
void MonitorPane::setFilter(const std::string& text) {
  m_text = text;
  m_monitor->filterBy(text);
  layout();
  m_line.refresh();
}

void MonitorPane::closeFilter(bool clear) {
  // Cleared before the layout, which would otherwise keep the line open. Enter on an empty text
  // therefore hides the line too.
  m_typing = false;
  if (clear) {
    setFilter("");
  } else {
    layout();
    m_line.refresh();
  }
}

void MonitorPane::copySelectedRows() {
  const bTable& table = m_monitor->table();
  copyRows(hasSelectedColumns(table) ? selectedColumnsCsv(table, m_monitor->shownTable())
                                     : m_monitor->selectedRowsText());
}
