// The desktop report: windows, places and the first quotes of each monitor.
#include "desk/desk_report.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "desk/monitor_window.h"
#include "desk/quote_desk.h"

namespace {
// Collects the report in memory and writes it out in one go. The pass over the desktop's children
// describes each DeskWindow and notes the venues of the monitors; the quotes of those venues
// follow, then the store's counters and the status bar's links. False means the file could not be
// written or renamed.
constexpr int lastColumn = kvLast, timeColumn = kvTime;
}

bool writeDeskReport(QuoteDesk& desk, QuoteStore& quotes, const std::string& path) {
  std::ostringstream out;
  std::set<long> venues;
  for (DesktopChildWindow* child : desk.desktopChildren()) {
    auto* window = dynamic_cast<DeskWindow*>(child);
    if (!window) continue;
    IRectangle r = desk.toUpperLeft(window->isMaximized() ? window->mdiRestoreRect() : window->rect());
    out << "window " << window->type() << " \"" << window->text() << "\" at " << r
        << (window->isMaximized() ? " maximised" : "") << (window->isMinimized() ? " minimised" : "") << ": "
        << window->contentsText() << "\n";
    if (MonitorWindow* monitor = window->quoteMonitor()) {
      out << monitor->shownRowsText();
      if (monitor->hapl() != 0) venues.insert(monitor->hapl());
    }
  }
  // The set holds a venue once however many monitors show it, and in ascending order. Rows count
  // from 1.
  for (long hapl : venues) {
    for (long row = 1; row <= std::min(reportedRows, quotes.rows(hapl)); ++row) {
      Kurs kurs = *quotes.quote(hapl, row).kurs();
      out << "quote " << hapl << " " << kurs.securityNumber << "/" << kurs.expiryCode << "/" << kurs.strike
          << " last " << quotes.text(hapl, row, lastColumn) << " time " << quotes.text(hapl, row, timeColumn)
          << "\n";
    }
  }
  out << "held " << quotes.heldUpdates() << " dropped " << quotes.droppedUpdates() << "\n";
  out << "status " << desk.statusBar().text() << "\n";
  for (const LinkState* link : desk.statusBar().links()) out << link->reportLine() << "\n";
  // Written beside the target and renamed over it, so a reader finds the old report or the whole
  // new one; a failed write leaves the old one untouched.
  std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::trunc);
    file << out.str();
    if (!file.flush()) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}
