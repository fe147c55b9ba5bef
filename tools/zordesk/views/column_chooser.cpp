// ColumnChooser: the check list, the buttons, the keys and applying the choice.
#include "views/column_chooser.h"

#include <algorithm>
#include <utility>

#include "zor/gui/igraphiccontext.h"

namespace {
constexpr long lineHeight = 18;
constexpr long boxSize = 12;
constexpr long margin = 10;
constexpr long listWidth = 210;
constexpr long buttonWidth = 100;
constexpr long buttonHeight = 26;

// The 2 extra pixels are the frame's top and bottom edges, which lineRect leaves free: 10 lines
// need 182.
long listHeight(std::size_t lines) { return static_cast<long>(lines) * lineHeight + 2; }

// The width is always 3 * 10 + 210 + 100 = 340. The height follows the list but never falls below
// five button heights, so that the four buttons and their gaps fit beside a short list: 5 lines
// give 20 + 130 = 150, 10 lines give 202.
ISize clientSize(std::size_t lines) {
  return ISize(3 * margin + listWidth + buttonWidth,
               2 * margin + std::max(listHeight(lines), 5 * buttonHeight));
}

// A button's place in the right-hand column, `fromTop` buttons down from the
// top (up and down) or `fromBottom` up from the bottom (OK and Cancel).
IRectangle buttonAt(std::size_t lines, long fromTop, long fromBottom) {
  // y grows upwards here, so places counted from the top are subtracted from the height. A
  // negative fromTop selects counting from the bottom. At height 150, up starts at y 114, down at
  // 82, OK at 42 and Cancel at 10.
  long left = 2 * margin + listWidth;
  long bottom = fromTop >= 0
                    ? clientSize(lines).height() - margin - (fromTop + 1) * buttonHeight - fromTop * 6
                    : margin + fromBottom * (buttonHeight + 6);
  return IRectangle(IPoint(left, bottom), ISize(buttonWidth, buttonHeight));
}

// The chosen columns in the monitor's order, then the others it offers.
std::vector<ColumnChooser::Entry> entriesFor(const QuoteMonitor& monitor) {
  // A shown column is listed even if choosableColumns() lacks it, so there may be more entries
  // than choosable columns; the others follow unchecked.
  std::vector<ColumnChooser::Entry> entries;
  std::vector<long> shown = monitor.columns();
  for (long column : shown) entries.push_back({column, true});
  for (long column : QuoteMonitor::choosableColumns())
    if (std::find(shown.begin(), shown.end(), column) == shown.end()) entries.push_back({column, false});
  return entries;
}

// In front of the middle of `over`, in desktop coordinates.
IRectangle centredOver(IWindow* over, ISize size) {
  IPoint middle =
      IWindow::mapPoint(IPoint(over->size().width() / 2, over->size().height() / 2), over, nullptr);
  // The clamp keeps the left and bottom edges on the desktop: a middle at x 100 with width 340
  // would otherwise give -70.
  return IRectangle(
      IPoint(std::max(0L, middle.x() - size.width() / 2), std::max(0L, middle.y() - size.height() / 2)),
      size);
}
}  // namespace

// The lines with their boxes; mouse clicks select and toggle, keys go on to
// the chooser (its owner).
class ColumnChooser::CheckList : public IWindow {
 public:
  CheckList(ColumnChooser& chooser, IWindow* parent, const IRectangle& rect)
      : IWindow(listId, parent, &chooser, rect), m_chooser(chooser) {
    setBackgroundColor(IColor::white);
  }

 protected:
  bool defaultProcedure(IEvent& event) override {
    switch (event.eventId()) {
      case wmPaint:
        paint(IPaintEvent(event).graphicContext());
        return true;
      case wmButton1Down: {
        IPoint at = IMouseEvent(event).mousePosition();
        // Inverse of lineRect: in a list 182 high, y 150 gives (181 - 150) / 18 = 1, the second
        // line.
        long index = (size().height() - 1 - at.y()) / lineHeight;
        if (at.y() >= size().height() - 1 || index >= static_cast<long>(m_chooser.m_entries.size()))
          return true;
        m_chooser.select(index);
        IRectangle box = m_chooser.boxRect(index);
        // Only the right edge is compared, so the strip left of the box toggles as well. The line
        // was selected first, so a toggled line is also the selected one.
        if (at.x() < box.right() + 3) m_chooser.toggle(index);  // the box and a little around it
        return true;
      }
      default:
        return IWindow::defaultProcedure(event);
    }
  }

 private:
  void paint(IGraphicContext& gc) {
    IRectangle all(IPoint(), size());
    gc.setFillColor(IColor::white).fillRectangle(all);
    gc.setPenColor(hasFocus() ? IColor::black : IColor::darkGray).setDrawOperation(IGraphicContext::frame);
    gc.drawRectangle(all);
    gc.setFont(font()).setTextAlignment(IGraphicContext::alignLeft, IGraphicContext::alignHalf);
    for (long i = 0; i < static_cast<long>(m_chooser.m_entries.size()); ++i) {
      const Entry& entry = m_chooser.m_entries[static_cast<std::size_t>(i)];
      IRectangle line = m_chooser.lineRect(i);
      bool selected = i == m_chooser.m_selection;
      if (selected) gc.setFillColor(IColor::darkBlue).fillRectangle(line);
      IRectangle box = m_chooser.boxRect(i);
      // The box is filled white even on a selected line, so the black tick stays readable on dark
      // blue.
      gc.setFillColor(IColor::white).fillRectangle(box);
      gc.setPenColor(IColor::black).drawRectangle(box);
      if (entry.chosen) {
        // The tick is a short stroke down from a to b and a long one up to c; the same strokes one
        // pixel higher make it two pixels thick.
        IPoint a(box.left() + 2, box.bottom() + 6), b(box.left() + 5, box.bottom() + 2),
            c(box.right() - 2, box.top() - 3);
        gc.drawLine(a, b).drawLine(b, c);
        gc.drawLine(a + IPoint(0, 1), b + IPoint(0, 1)).drawLine(b + IPoint(0, 1), c + IPoint(0, 1));
      }
      gc.setPenColor(selected ? IColor::white : IColor::black);
      gc.drawString(HaPlColumnId(entry.column).asString(-1),
                    IPoint(box.right() + 6, line.bottom() + lineHeight / 2));
    }
  }

  ColumnChooser& m_chooser;
};

// Closes the chooser when the monitor's table is destroyed.
class ColumnChooser::MonitorGone : public IHandler {
 public:
  explicit MonitorGone(ColumnChooser& chooser) : m_chooser(chooser) {}

 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    // isValid() avoids destroying a chooser whose window is already gone. Returning false lets the
    // table's own handling of wmDestroy go on.
    if (event.eventId() == wmDestroy && m_chooser.isValid()) m_chooser.destroy();
    return false;
  }

 private:
  ColumnChooser& m_chooser;
};

// The base class is built before m_entries exists, so the first rectangle is sized from the number
// of choosable columns; the body corrects it. The list and the buttons take their places from
// m_entries.size(), so m_entries must stay declared before them.
ColumnChooser::ColumnChooser(IWindow* over, QuoteMonitor& monitor)
    : IFrameWindow(0, nullptr, over, centredOver(over, clientSize(QuoteMonitor::choosableColumns().size())),
                   titleBar | systemMenu | border, "Spalten"),
      m_monitor(monitor),
      m_monitorAlive(monitor.table().aliveToken()),
      m_entries(entriesFor(monitor)),
      m_client(fidClient, this, this),
      m_list(std::make_unique<CheckList>(*this, &m_client,
                                         IRectangle(IPoint(margin, clientSize(m_entries.size()).height() -
                                                                       margin - listHeight(m_entries.size())),
                                                    ISize(listWidth, listHeight(m_entries.size()))))),
      m_up(upId, &m_client, this, buttonAt(m_entries.size(), 0, -1), "Nach oben"),
      m_down(downId, &m_client, this, buttonAt(m_entries.size(), 1, -1), "Nach unten"),
      m_ok(okId, &m_client, this, buttonAt(m_entries.size(), -1, 1), "OK"),
      m_cancel(cancelId, &m_client, this, buttonAt(m_entries.size(), -1, 0), "Abbrechen"),
      m_monitorGone(std::make_unique<MonitorGone>(*this)) {
  setAutoDeleteObject();
  // Sizes the frame for the real number of entries, with frameRectFor turning the wanted client
  // area into the frame's rectangle.
  moveSizeTo(frameRectFor(IRectangle(position(), clientSize(m_entries.size()))));
  setClient(&m_client);
  m_monitorGone->handleEventsFor(&monitor.table());
  changed();
  show();
  m_list->setFocus();
}

// Defined here because CheckList and MonitorGone are complete only in this file, and the
// unique_ptr members need complete types to delete them.
ColumnChooser::~ColumnChooser() = default;

IWindow& ColumnChooser::list() { return *m_list; }

std::vector<long> ColumnChooser::chosenColumns() const {
  std::vector<long> columns;
  for (const Entry& entry : m_entries)
    if (entry.chosen) columns.push_back(entry.column);
  return columns;
}

IRectangle ColumnChooser::lineRect(long index) const {
  long top = m_list->size().height() - 1 - index * lineHeight;
  return IRectangle(1, top - lineHeight, m_list->size().width() - 1, top);
}

IRectangle ColumnChooser::boxRect(long index) const {
  IRectangle line = lineRect(index);
  // Centres the box in the line: (18 - 12) / 2 = 3 pixels remain below and above it.
  long bottom = line.bottom() + (lineHeight - boxSize) / 2;
  return IRectangle(IPoint(6, bottom), ISize(boxSize, boxSize));
}

void ColumnChooser::select(long index) {
  if (m_entries.empty()) return;
  // Clamping lets the key handling pass m_selection - 1 or + 1 unchecked: Up on the first line
  // stays there. The empty case must return earlier, since std::clamp needs an upper bound not
  // below the lower one.
  m_selection = std::clamp(index, 0L, static_cast<long>(m_entries.size()) - 1);
  changed();
}

void ColumnChooser::toggle(long index) {
  if (index < 0 || index >= static_cast<long>(m_entries.size())) return;
  m_entries[static_cast<std::size_t>(index)].chosen = !m_entries[static_cast<std::size_t>(index)].chosen;
  changed();
}

void ColumnChooser::moveSelection(long by) {
  long target = m_selection + by;
  if (target < 0 || target >= static_cast<long>(m_entries.size())) return;
  // Whole entries are exchanged, so a column keeps its check mark as it moves, and the selection
  // follows it. A step past either end does nothing.
  std::swap(m_entries[static_cast<std::size_t>(m_selection)], m_entries[static_cast<std::size_t>(target)]);
  m_selection = target;
  changed();
}

// Every change of selection, order or check marks ends here, so that buttons and list match
// m_entries. With no entries last is -1, and both move buttons are disabled.
void ColumnChooser::changed() {
  long last = static_cast<long>(m_entries.size()) - 1;
  m_up.enable(m_selection > 0);
  m_down.enable(m_selection < last);
  m_ok.enable(!chosenColumns().empty());
  for (IWindow* part : {static_cast<IWindow*>(m_list.get()), static_cast<IWindow*>(&m_up),
                        static_cast<IWindow*>(&m_down), static_cast<IWindow*>(&m_ok)})
    part->refresh();
}

void ColumnChooser::apply() {
  std::vector<long> columns = chosenColumns();
  // Enter calls apply() directly, past the disabled OK button, so an empty choice must be refused
  // here too; the dialog then stays open.
  if (columns.empty()) return;
  // The shared flag is read first because m_monitor is a plain reference that must not be used
  // once the monitor is gone; only then is the table asked.
  if (*m_monitorAlive && m_monitor.table().isValid()) m_monitor.setColumns(std::move(columns));
  close();
}

bool ColumnChooser::defaultProcedure(IEvent& event) {
  switch (event.eventId()) {
    case wmCommand:
      // The buttons name the chooser as their owner, so their commands arrive here with the
      // button's id in parameter 1.
      switch (event.parameter1().asUnsignedLong()) {
        case okId:
          apply();
          return true;
        case cancelId:
          close();
          return true;
        case upId:
          moveSelection(-1);
          return true;
        case downId:
          moveSelection(1);
          return true;
        default:
          return IFrameWindow::defaultProcedure(event);
      }
    case wmChar: {
      IKeyboardEvent key(event);
      // Key releases are left unhandled, otherwise one press of Space would toggle twice.
      if (key.isUpTransition()) return false;
      switch (key.key()) {
        case IKeyboardEvent::up:
          select(m_selection - 1);
          return true;
        case IKeyboardEvent::down:
          select(m_selection + 1);
          return true;
        case IKeyboardEvent::home:
          select(0);
          return true;
        case IKeyboardEvent::end:
          select(static_cast<long>(m_entries.size()) - 1);
          return true;
        case IKeyboardEvent::space:
          toggle(m_selection);
          return true;
        case IKeyboardEvent::enter:
          apply();
          return true;
        case IKeyboardEvent::escape:
          close();
          return true;
        default:
          return IFrameWindow::defaultProcedure(event);
      }
    }
    default:
      return IFrameWindow::defaultProcedure(event);
  }
}
