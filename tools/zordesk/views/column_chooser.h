// ColumnChooser: the "Spalten" dialog of a quote monitor. A frame window of
// its own listing every display column the monitor can show after the fixed
// symbol and name, one line each: a check box and the column's title. The
// chosen columns come first, in the monitor's order, then the others.
//
// A click on a box or Space toggles the line's column; a click on a line or
// Up/Down/Home/End selects a line; "Nach oben" / "Nach unten" move the
// selected line; "OK" or Enter shows the chosen columns in the monitor
// (QuoteMonitor::setColumns) and closes; "Abbrechen", Esc or closing the
// frame close without a change. OK is disabled while no column is chosen.
//
// Lifetime: made with new; it deletes itself once closed. It closes with
// the monitor's window, and never touches a monitor that is gone.
//
// Threads: the window thread's.
#pragma once

#include <memory>
#include <vector>

#include "views/quote_monitor.h"
#include "zor/gui/ipushbutton.h"
#include "zor/zoruil.h"

class ColumnChooser : public IFrameWindow {
 public:
  enum Part : unsigned long { okId = 1, cancelId, upId, downId, listId = 100 };
  struct Entry {
    long column;
    bool chosen;
  };

  // Opens in front of `over` (the desktop frame) for the monitor; `over` owns it.
  ColumnChooser(IWindow* over, QuoteMonitor& monitor);
  ~ColumnChooser() override;

  bool isFor(const QuoteMonitor& monitor) const { return &monitor == &m_monitor; }
  const std::vector<Entry>& entries() const { return m_entries; }
  long selection() const { return m_selection; }
  // The chosen columns in the list's order.
  std::vector<long> chosenColumns() const;

  IWindow& list();
  IPushButton& upButton() { return m_up; }
  IPushButton& downButton() { return m_down; }
  IPushButton& okButton() { return m_ok; }
  IPushButton& cancelButton() { return m_cancel; }
  // A line and its check box in the list's coordinates.
  IRectangle lineRect(long index) const;
  IRectangle boxRect(long index) const;

  void select(long index);
  void toggle(long index);
  // Moves the selected line up (-1) or down (+1).
  void moveSelection(long by);
  // Shows the chosen columns in the monitor (if it is still there) and closes.
  void apply();

 protected:
  bool defaultProcedure(IEvent& event) override;

 private:
  class CheckList;
  class MonitorGone;
  void changed();

  QuoteMonitor& m_monitor;
  std::shared_ptr<bool> m_monitorAlive;  // the monitor's table's
  std::vector<Entry> m_entries;
  long m_selection = 0;
  ICanvas m_client;
  std::unique_ptr<CheckList> m_list;
  IPushButton m_up;
  IPushButton m_down;
  IPushButton m_ok;
  IPushButton m_cancel;
  std::unique_ptr<MonitorGone> m_monitorGone;
};
