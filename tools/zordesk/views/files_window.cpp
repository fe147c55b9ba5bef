// FilesWindow: columns, painting and the posted row count.
#include "views/files_window.h"

#include <cstdio>

#include "views/desk_events.h"
#include "zor/ui/bcelltext.h"

namespace {
// Indexed by column id, in the same order as the cases of cellText and as kWidths; a new column
// needs all three.
const char* const kTitles[] = {"Datei", "Größe", "Zeit", "Ziel"};
}  // namespace

std::string FilesWindow::cellText(const ReceivedFile& file, int column) {
  char text[32];
  switch (column) {
    case 0:
      return file.name;
    case 1:
      return std::to_string(file.size);
    case 2:
      std::snprintf(text, sizeof text, "%02d:%02d:%02d", file.time.tm_hour, file.time.tm_min,
                    file.time.tm_sec);
      return text;
    case 3:
      return file.destination;
    default:
      return {};
  }
}

class FilesWindow::Painter : public bTablePaintHandler {
 public:
  explicit Painter(ReceivedFiles& files) : m_files(files) {}
  int drawCell(IGraphicContext& gc, long row, bColumn* column, IRectangle& cellRect, IRectangle& textRect,
               int flags) override {
    // The base class draws first, and its 0 ends the cell without text.
    if (!bTablePaintHandler::drawCell(gc, row, column, cellRect, textRect, flags)) return 0;
    // The id comes from the column's user data, not from its position in the table.
    int id = *static_cast<const int*>(column->userData());
    std::string text = cellText(m_files.entry(row), id);
    zor::ui::drawCellText(gc, textRect, text,
                          id == 1 ? zor::ui::CellAlignment::right : zor::ui::CellAlignment::left);
    return 1;
  }

 private:
  ReceivedFiles& m_files;
};

class FilesWindow::RowCount : public IHandler {
 public:
  explicit RowCount(bTable& table) : m_table(table) {}

 protected:
  bool dispatchHandlerEvent(IEvent& event) override {
    // Other events pass on unhandled; this id's number is shared with other kinds of window.
    if (event.eventId() != filesRowCountEvent) return false;
    long rows = static_cast<long>(event.parameter1().asUnsignedLong());
    m_table.setnRows(rows, btfRepaint);
    m_table.showRow(rows, btfNone);
    return true;
  }

 private:
  bTable& m_table;
};

FilesWindow::FilesWindow(unsigned long id, IWindow* parent, ReceivedFiles& files)
    : m_files(files),
      m_table(id, parent, parent, IRectangle(), btsRowSelect | btsColumnSizing),
      m_painter(std::make_unique<Painter>(files)),
      m_rowCount(std::make_unique<RowCount>(m_table)) {
  m_painter->handleEventsFor(&m_table);
  m_rowCount->handleEventsFor(&m_table);
  static constexpr long kWidths[] = {170, 70, 70, 170};
  // Taken by reference on purpose: each column keeps the address of its element in m_columnIds,
  // which the painter reads later. A loop copy would leave it dangling.
  for (int& columnId : m_columnIds)
    m_table.resizeColumn(m_table.addColumn(kTitles[columnId], &columnId, 0), kWidths[columnId], btfNone);
  bTable* table = &m_table;
  // The observer only posts the count; RowCount changes the table when the event is handled. It
  // captures the table's pointer, so it must not outlive the table.
  m_files.setObserver([table](long rows) {
    table->postEvent(filesRowCountEvent, IEventData(static_cast<unsigned long>(rows)));
  });
  // Read after the observer is set, so a file arriving in between is counted here or posted.
  m_table.setnRows(m_files.count(), btfRepaint);
}

// The destructor body runs before the members are destroyed, so the observer is removed while
// m_table still exists.
FilesWindow::~FilesWindow() { m_files.setObserver(nullptr); }
