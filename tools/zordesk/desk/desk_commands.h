// DeskCommands: what a document window may ask of the desktop frame. The
// window kinds know the frame only through this interface (QuoteDesk
// implements it), so a window never includes the frame's header.
//
// Threads: the frame's (the event loop's).
#pragma once

class DeskWindow;
struct DeskWindowSettings;

class DeskCommands {
 public:
  virtual ~DeskCommands() = default;
  // Opens a new window of the type (DeskWindowType); null for a type the
  // desktop does not have.
  virtual DeskWindow* newWindow(long type, const DeskWindowSettings& settings) = 0;
  // Posts the frame's "add the front monitor's selection to the watch list"
  // command: it runs once the current event is done.
  virtual void postAddToWatchList() = 0;
  // Posts the frame's "choose the front monitor's columns" command.
  virtual void postChooseColumns() = 0;
};
