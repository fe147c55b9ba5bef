// The watch list window (type 9 "Watchlist"): chosen instruments of any
// venues, "(veraltet)" in the title while the quote feed is down. Key:
// "Instruments". The frame adds to it through DeskWindow::watchList().
#include "desk/stale_marker.h"
#include "desk/window_kinds.h"
#include "views/watch_list.h"

namespace {

class WatchListWindow : public DeskWindow {
 public:
  WatchListWindow(const DeskContext& desk, const char* appName)
      : DeskWindow(&desk.frame, watchListType, appName),
        m_list(nextDeskWindowId(), this, desk.data.quotes),
        m_staleMarker(*this, desk.data.session.feed().link(), [this](bool stale) {
          m_list.setStale(stale);
          setTitleText(stale ? "Watchlist (veraltet)" : "Watchlist");
        }) {
    setClient(&m_list.table());
  }
  bTable* table() override { return &m_list.table(); }
  TableText shownTable() const override { return m_list.shownTable(); }
  std::string contentsText() const override { return "watch list " + WatchList::toText(m_list.instruments()); }
  WatchList* watchList() override { return &m_list; }

 protected:
  void saveSettings(Profile& profile) override {
    profile.addOrReplaceElementWithKey("Instruments", IString(WatchList::toText(m_list.instruments()).c_str()));
  }

 private:
  WatchList m_list;
  StaleMarker m_staleMarker;
};

}  // namespace

DeskWindow* makeWatchListWindow(const DeskContext& desk, const char* appName, const DeskWindowSettings&,
                                Profile* profile) {
  auto* window = new WatchListWindow(desk, appName);
  if (profile) window->watchList()->add(WatchList::fromText(profile->getElementWithKey("Instruments", IString()).c_str()));
  return window;
}
