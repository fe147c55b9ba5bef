// The headlines window (type 6 "News"): the headlines of a block of pages;
// opening one asks the frame for a news page window. Keys: "FirstPage",
// "PageCount". While the session is down the headlines are grey and the
// title says "(veraltet)".
#include "desk/desk_commands.h"
#include "desk/stale_marker.h"
#include "desk/window_kinds.h"
#include "views/headlines_view.h"

namespace {

class HeadlinesWindow : public DeskWindow {
 public:
  HeadlinesWindow(const DeskContext& desk, const char* appName, long first, long count)
      : DeskWindow(&desk.frame, headlinesType, appName),
        m_view(nextDeskWindowId(), this, desk.data.news, first, count,
               [&commands = desk.commands](long page) {
                 DeskWindowSettings settings;
                 settings.page = page;
                 commands.newWindow(newsPageType, settings);
               }),
        m_title(first <= 1 ? "Schlagzeilen" : "Schlagzeilen ab Seite " + std::to_string(first)),
        m_staleMarker(*this, desk.data.session.link(), [this](bool stale) {
          m_view.setStale(stale);
          setTitleText((m_title + (stale ? " (veraltet)" : "")).c_str());
        }) {
    setClient(&m_view.table());
    desk.data.session.watchHeadlines(first, count);
  }
  bTable* table() override { return &m_view.table(); }
  TableText shownTable() const override { return m_view.shownTable(); }
  std::string contentsText() const override {
    return "headlines " + std::to_string(m_view.firstPage()) + " " + std::to_string(m_view.pageCount());
  }

 protected:
  void saveSettings(Profile& profile) override {
    profile.addOrReplaceElementWithKey("FirstPage", m_view.firstPage());
    profile.addOrReplaceElementWithKey("PageCount", m_view.pageCount());
  }

 private:
  HeadlinesView m_view;
  std::string m_title;
  StaleMarker m_staleMarker;  // last: marks from the start, stops before the rest goes
};

}  // namespace

DeskWindow* makeHeadlinesWindow(const DeskContext& desk, const char* appName,
                                const DeskWindowSettings& settings, Profile* profile) {
  return new HeadlinesWindow(desk, appName, savedNumber(profile, "FirstPage", settings.firstPage),
                             savedNumber(profile, "PageCount", settings.pageCount));
}
