// The watch list window (type 9 "Watchlist"): chosen instruments of any
// venues under a name of their own, the window's title ("(veraltet)" added
// while the quote feed is down). A new list takes the first free name of
// "Watchlist", "Watchlist 2", ...; Umbenennen ... in its context menu asks
// for another (WatchList::offerRename). Keys: "Instruments", "Name". The frame adds to it through
// DeskWindow::watchList().
#include <set>
#include <string>

#include "desk/stale_marker.h"
#include "desk/window_kinds.h"
#include "views/watch_list.h"

namespace {

class WatchListWindow : public DeskWindow {
 public:
  WatchListWindow(const DeskContext& desk, const char* appName, std::string name)
      : DeskWindow(&desk.frame, watchListType, appName),
        m_name(std::move(name)),
        m_list(nextDeskWindowId(), this, desk.data.quotes),
        m_staleMarker(*this, desk.data.session.feed().link(), [this](bool stale) {
          m_stale = stale;
          m_list.setStale(stale);
          showTitle();
        }) {
    setClient(&m_list.table());
    m_list.offerRename([this] { return m_name; }, [this](const std::string& chosen) { rename(chosen); });
    showTitle();
  }
  bTable* table() override { return &m_list.table(); }
  TableText shownTable() const override { return m_list.shownTable(); }
  std::string contentsText() const override {
    return "watch list " + WatchList::toText(m_list.instruments());
  }
  WatchList* watchList() override { return &m_list; }
  const std::string& name() const { return m_name; }
  void rename(const std::string& name) {
    if (name.empty()) return;
    m_name = name;
    showTitle();
  }

 protected:
  void saveSettings(Profile& profile) override {
    profile.addOrReplaceElementWithKey("Instruments",
                                       IString(WatchList::toText(m_list.instruments()).c_str()));
    profile.addOrReplaceElementWithKey("Name", IString(m_name.c_str()));
  }

 private:
  void showTitle() { setTitleText((m_stale ? m_name + " (veraltet)" : m_name).c_str()); }

  std::string m_name;
  bool m_stale = false;
  WatchList m_list;
  StaleMarker m_staleMarker;  // last: marks from the start, stops before the rest goes
};

// "Watchlist", else "Watchlist 2", "Watchlist 3", ...: the first no open list has.
std::string freeName(DesktopFrameWindow& frame) {
  std::set<std::string> taken;
  for (DesktopChildWindow* child : frame.desktopChildren())
    if (auto* list = dynamic_cast<WatchListWindow*>(child)) taken.insert(list->name());
  if (!taken.count("Watchlist")) return "Watchlist";
  for (int n = 2;; ++n)
    if (!taken.count("Watchlist " + std::to_string(n))) return "Watchlist " + std::to_string(n);
}

}  // namespace

DeskWindow* makeWatchListWindow(const DeskContext& desk, const char* appName, const DeskWindowSettings&,
                                Profile* profile) {
  std::string name = profile ? profile->getElementWithKey("Name", IString()).c_str() : "";
  auto* window = new WatchListWindow(desk, appName, name.empty() ? freeName(desk.frame) : name);
  if (profile)
    window->watchList()->add(
        WatchList::fromText(profile->getElementWithKey("Instruments", IString()).c_str()));
  return window;
}
