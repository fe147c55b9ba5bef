// bTable: the public operations carried onto the window thread as command
// events, and the command handler that carries them out.
//
// Sent operations pass a Call block on the caller's stack and wait for the
// result; the send-or-post operations pass a RowCall, on the stack when sent
// and on the heap (owned by PostedCalls until the handler takes it) when
// posted. An IException raised while a call is carried out makes a sent
// operation return -1 (a pointer with all bits set) or nothing; a posted
// call's exception ends that call only ("bTable::refreshCell: %s" for
// refreshCell).
#include <cstdint>
#include <cstdio>

#include "posted_calls.h"
#include "table_internal.h"
#include "zor/iexception.h"

namespace zor {

using zor::ui::detail::RowCall;

namespace {

// Arguments of the operations that are always sent.
struct Call {
  // The designated initializers in the public operations must name these members in declaration
  // order, or they do not compile.
  long value = 0;  // row, width, height, count, style
  // Also carries the column style for addColumn and insertColumn, which have no repaint flags.
  int flags = 0;
  // The column acted on; for insertColumn, the one to insert before.
  bColumn* column = nullptr;
  const char* title = nullptr;
  void* data = nullptr;
  IFont* font = nullptr;
  IPoint point = IPoint();
  int* shown = nullptr;
};

// Distinct from null, which getColumn() returns for a point on no column. Callers must compare
// against it before using the pointer.
bColumn* failedColumn() { return reinterpret_cast<bColumn*>(~std::uintptr_t{0}); }
IFont* failedFont() { return reinterpret_cast<IFont*>(~std::uintptr_t{0}); }

// Decides whether command() reads the block as a RowCall or as a Call. It must list exactly the
// numbers that go through sendOrPost(), since a wrong answer would read one structure as the
// other.
constexpr bool isRowCall(unsigned long number) {
  return number == btcRefreshRow || number == btcRefreshCell || number == btcShowRow ||
         number == btcSelectRow || number == btcDeselectRow;
}
}  // namespace

long bTable::sendCommand(unsigned long number, void* block) const {
  return sendEvent(wmCommand, number, static_cast<const void*>(block)).asLong();
}

// Without btfSynchronous the call is queued and 0 comes back before the row has been touched, so 0
// says nothing about the outcome. With it, the block can live on this stack because the send
// returns only after the handler has finished.
long bTable::sendOrPost(unsigned long number, long row, bColumn* column, int flags) {
  if ((flags & btfSynchronous) == 0) {
    m_posted->post(*this, number, row, column, flags);
    return 0;
  }
  RowCall call;
  call.row = row;
  call.column = column;
  call.flags = flags;
  return sendCommand(number, &call);
}

long bTable::carryOutRowCall(unsigned long number, long row, bColumn* column, int flags) {
  switch (number) {
    case btcRefreshRow:
      return _refreshRow(row);
    case btcRefreshCell:
      return _refreshCell(row, column);
    case btcShowRow:
      return _showRow(row, flags);
    case btcSelectRow:
      return _selectRow(row, flags);
    // Only btcDeselectRow is left here, because command() lets in just the numbers isRowCall()
    // accepts.
    default:
      return _deselectRow(row, flags);
  }
}

bool bTable::command(ICommandEvent& event) {
  unsigned long number = event.commandId();
  // Relies on btcRefreshRow being the lowest table command and btcNothing the highest. A new
  // command number must lie between them, or it is reported as not handled.
  if (event.isSystemCommand() || number < btcRefreshRow || number > btcNothing) return false;
  void* block = event.parameter2().asPointer();
  // Answered before the null test below, because this query needs no argument block.
  if (number == btcGetFixer) {
    event.setResult(_getFixer());
    return true;
  }
  // A command without a block counts as handled but does nothing and sets no result. That is why
  // even operations without arguments send an empty Call.
  if (number == btcNothing || block == nullptr) return true;

  if (isRowCall(number)) {
    auto* call = static_cast<RowCall*>(block);
    // A sent block belongs to the waiting sender, so it is used in place and not freed, and the
    // result goes back through the event.
    if (!call->posted) {
      event.setResult(carryOutRowCall(number, call->row, call->column, call->flags));
      return true;
    }
    // From here the block is owned by this scope and is freed on leaving it, also when the call
    // throws. The number comes from the event, the arguments from the block.
    std::unique_ptr<RowCall> owned = m_posted->take(call);
    try {
      carryOutRowCall(number, owned->row, owned->column, owned->flags);
    } catch (const IException& e) {
      if (number == btcRefreshCell) std::fprintf(stderr, "bTable::refreshCell: %s", e.text());
    }
    return true;
  }

  // Every number that gets this far is read as a Call, so whoever sends one must pass that
  // structure.
  Call& call = *static_cast<Call*>(block);
  // Stays default-constructed for operations that return nothing, and is still stored in the event
  // at the end.
  IEventResult result;
  switch (number) {
    case btcInsertRow:
      result = _insertRow(call.value, call.flags);
      break;
    case btcAppendRow:
      result = _appendRow(call.flags, call.shown);
      break;
    case btcDeleteRow:
      result = _deleteRow(call.value, call.flags);
      break;
    case btcAddColumn:
      // The flags member holds the column style here. The cast to const void* stores the result as
      // a pointer, which ZOR_SEND_POINTER reads back with asPointer().
      result = static_cast<const void*>(_addColumn(call.title, call.data, call.flags));
      break;
    case btcInsertColumn:
      result = static_cast<const void*>(_insertColumn(call.column, call.title, call.data, call.flags));
      break;
    case btcDeleteColumn:
      _deleteColumn(call.column, call.flags);
      break;
    case btcResizeColumn:
      _resizeColumn(call.column, call.value, call.flags);
      break;
    case btcResizeRow:
      _resizeRow(call.value, call.flags);
      break;
    case btcResizeTitleBar:
      _resizeTitleBar(call.value, call.flags);
      break;
    case btcColumnStyle:
      // The overload with a column reads that column's style; btcStyle below calls the one without
      // arguments for the table's style.
      result = _style(call.column);
      break;
    case btcSetColumnStyle:
      _setStyle(call.column, call.value);
      break;
    case btcStyle:
      result = _style();
      break;
    case btcSetStyle:
      _setStyle(call.value);
      break;
    case btcQuerySize:
      result = _querySize(call.column);
      break;
    case btcSetFixer:
      _setFixer(call.value, call.flags);
      break;
    case btcIsRowSelected:
      result = _isRowSelected(call.value);
      break;
    case btcDeselectAllRows:
      _deselectAllRows(call.flags);
      break;
    case btcSetCellFont:
      result = _setCellFont(call.font, call.flags);
      break;
    case btcCellFont:
      result = static_cast<const void*>(_cellFont());
      break;
    case btcSetTitleBarFont:
      result = _setTitleBarFont(call.font, call.flags);
      break;
    case btcTitleBarFont:
      result = static_cast<const void*>(_titleBarFont());
      break;
    case btcQueryWidth:
      result = _queryWidth();
      break;
    case btcSetnRows:
      _setnRows(call.value, call.flags);
      break;
    case btcSelectColumn:
      _selectColumn(call.column, call.flags);
      break;
    case btcDeselectColumn:
      _deselectColumn(call.column, call.flags);
      break;
    case btcRefreshColumn:
      _refreshColumn(call.column);
      break;
    case btcDeselectAllColumns:
      _deselectAllColumns(call.flags);
      break;
    case btcShowColumn:
      _showColumn(call.column);
      break;
    case btcVisibleRows:
      result = _visibleRows();
      break;
    case btcGetRow:
      result = _getRow(call.point);
      break;
    case btcGetColumn:
      result = static_cast<const void*>(_getColumn(call.point));
      break;
    // Numbers inside the accepted range that have no case end here: nothing is done, yet the event
    // counts as handled.
    default:
      break;
  }
  event.setResult(result);
  return true;
}

// The public operations.

long bTable::refreshRow(long row, int flags) {
  try {
    return sendOrPost(btcRefreshRow, row, nullptr, flags);
  } catch (const IException&) {
    return -1;
  }
}

long bTable::refreshCell(long row, bColumn* column, int flags) {
  try {
    return sendOrPost(btcRefreshCell, row, column, flags);
  } catch (const IException& e) {
    // Covers exceptions raised while sending or queuing; those from a posted call are printed by
    // command() with the same text.
    std::fprintf(stderr, "bTable::refreshCell: %s", e.text());
    return -1;
  }
}

long bTable::showRow(long row, int flags) {
  try {
    return sendOrPost(btcShowRow, row, nullptr, flags);
  } catch (const IException&) {
    return -1;
  }
}

long bTable::selectRow(long row, int flags) {
  try {
    return sendOrPost(btcSelectRow, row, nullptr, flags);
  } catch (const IException&) {
    return -1;
  }
}

long bTable::deselectRow(long row, int flags) {
  try {
    return sendOrPost(btcDeselectRow, row, nullptr, flags);
  } catch (const IException&) {
    return -1;
  }
}

// Both paths return, so this must be the last statement of a function returning long. The second
// argument must be a named local, since its address is passed and the handler reads it while the
// send waits.
#define ZOR_SEND_VALUE(number, call)     \
  try {                                  \
    return sendCommand(number, &(call)); \
  } catch (const IException&) {          \
    return -1;                           \
  }
// Swallows the exception, so a caller of these operations cannot tell a failed call from a
// completed one.
#define ZOR_SEND_VOID(number, call) \
  try {                             \
    sendCommand(number, &(call));   \
  } catch (const IException&) {     \
  }
// Goes to sendEvent() directly because sendCommand() converts the result to long, which may be
// narrower than a pointer.
#define ZOR_SEND_POINTER(type, number, call, failed)                              \
  try {                                                                           \
    return static_cast<type*>(sendEvent(wmCommand, number, &(call)).asPointer()); \
  } catch (const IException&) {                                                   \
    return failed;                                                                \
  }

long bTable::insertRow(long row, int flags) {
  Call call{.value = row, .flags = flags};
  ZOR_SEND_VALUE(btcInsertRow, call)
}

long bTable::appendRow(int flags, int* shown) {
  Call call{.flags = flags, .shown = shown};
  ZOR_SEND_VALUE(btcAppendRow, call)
}

long bTable::deleteRow(long row, int flags) {
  Call call{.value = row, .flags = flags};
  ZOR_SEND_VALUE(btcDeleteRow, call)
}

bColumn* bTable::addColumn(const char* title, void* data, int style) {
  // The style travels in flags, where the btcAddColumn case picks it up.
  Call call{.flags = style, .title = title, .data = data};
  ZOR_SEND_POINTER(bColumn, btcAddColumn, call, failedColumn())
}

bColumn* bTable::insertColumn(bColumn* before, const char* title, void* data, int style) {
  Call call{.flags = style, .column = before, .title = title, .data = data};
  ZOR_SEND_POINTER(bColumn, btcInsertColumn, call, failedColumn())
}

// Detaches the column only; the object is not destroyed, and the caller owns it afterwards.
void bTable::deleteColumn(bColumn* column, int flags) {
  Call call{.flags = flags, .column = column};
  ZOR_SEND_VOID(btcDeleteColumn, call)
}

void bTable::resizeColumn(bColumn* column, long width, int flags) {
  Call call{.value = width, .flags = flags, .column = column};
  ZOR_SEND_VOID(btcResizeColumn, call)
}

void bTable::resizeRow(long height, int flags) {
  Call call{.value = height, .flags = flags};
  ZOR_SEND_VOID(btcResizeRow, call)
}

void bTable::resizeTitleBar(long height, int flags) {
  Call call{.value = height, .flags = flags};
  ZOR_SEND_VOID(btcResizeTitleBar, call)
}

long bTable::style(bColumn* column) {
  Call call{.column = column};
  ZOR_SEND_VALUE(btcColumnStyle, call)
}

void bTable::setStyle(bColumn* column, long style) {
  Call call{.value = style, .column = column};
  ZOR_SEND_VOID(btcSetColumnStyle, call)
}

long bTable::style() {
  Call call;
  ZOR_SEND_VALUE(btcStyle, call)
}

void bTable::setStyle(long style) {
  Call call{.value = style};
  ZOR_SEND_VOID(btcSetStyle, call)
}

long bTable::querySize(bColumn* column) {
  Call call{.column = column};
  ZOR_SEND_VALUE(btcQuerySize, call)
}

void bTable::setFixer(long n, int flags) {
  Call call{.value = n, .flags = flags};
  ZOR_SEND_VOID(btcSetFixer, call)
}

// Reads the stored count without sending anything, so a selectRow() that was posted but not yet
// carried out is not included.
long bTable::selectedRows() { return m_selectedCount; }

long bTable::isRowSelected(long row) {
  Call call{.value = row};
  ZOR_SEND_VALUE(btcIsRowSelected, call)
}

void bTable::deselectAllRows(int flags) {
  Call call{.flags = flags};
  ZOR_SEND_VOID(btcDeselectAllRows, call)
}

long bTable::setCellFont(IFont* font, int flags) {
  // Refused before sending because _setCellFont() dereferences the pointer unchecked. The caller
  // gets the same -1 as for a failed call.
  if (font == nullptr) return -1;
  Call call{.flags = flags, .font = font};
  ZOR_SEND_VALUE(btcSetCellFont, call)
}

// The result points at the font inside the table, not at a copy, so the caller must not delete it.
IFont* bTable::cellFont() {
  Call call;
  ZOR_SEND_POINTER(IFont, btcCellFont, call, failedFont())
}

long bTable::setTitleBarFont(IFont* font, int flags) {
  if (font == nullptr) return -1;
  Call call{.flags = flags, .font = font};
  ZOR_SEND_VALUE(btcSetTitleBarFont, call)
}

IFont* bTable::titleBarFont() {
  Call call;
  ZOR_SEND_POINTER(IFont, btcTitleBarFont, call, failedFont())
}

long bTable::queryWidth() {
  Call call;
  ZOR_SEND_VALUE(btcQueryWidth, call)
}

void bTable::setnRows(long n, int flags) {
  Call call{.value = n, .flags = flags};
  ZOR_SEND_VOID(btcSetnRows, call)
}

void bTable::selectColumn(bColumn* column, int flags) {
  Call call{.flags = flags, .column = column};
  ZOR_SEND_VOID(btcSelectColumn, call)
}

void bTable::deselectColumn(bColumn* column, int flags) {
  Call call{.flags = flags, .column = column};
  ZOR_SEND_VOID(btcDeselectColumn, call)
}

void bTable::refreshColumn(bColumn* column) {
  Call call{.column = column};
  ZOR_SEND_VOID(btcRefreshColumn, call)
}

void bTable::deselectAllColumns(int flags) {
  Call call{.flags = flags};
  ZOR_SEND_VOID(btcDeselectAllColumns, call)
}

void bTable::showColumn(bColumn* column) {
  Call call{.column = column};
  ZOR_SEND_VOID(btcShowColumn, call)
}

long bTable::visibleRows() {
  Call call;
  ZOR_SEND_VALUE(btcVisibleRows, call)
}

long bTable::getRow(IPoint point) {
  Call call{.point = point};
  ZOR_SEND_VALUE(btcGetRow, call)
}

// Has three outcomes: a column, null when the point lies right of the last column, or the
// all-bits-set pointer when the call failed.
bColumn* bTable::getColumn(IPoint point) {
  Call call{.point = point};
  ZOR_SEND_POINTER(bColumn, btcGetColumn, call, failedColumn())
}

// Calculated from heights alone; m_firstVisibleRow is not read. With a canvas of 307, title height
// 20, m_titleHalf 10 and row height 13, 270 / 18 + 1 gives 16. rowPitch() is at least 1, so the
// division cannot be by zero.
long bTable::getFirstVisibleRow() {
  return (canvasHeight() - m_titleHeight - m_titleHalf - 7) / zor::ui::detail::rowPitch(m_rowHeight) + 1;
}

long bTable::getNumberOfRows() { return m_rowCount; }

// Only stores the factor. _setCellFont() and _setTitleBarFont() multiply by it when they run, so
// heights they set earlier stay as they are.
void bTable::setFontScale(float scale) { m_fontScale = scale; }

float bTable::getFontScale() { return m_fontScale; }

}  // namespace zor
