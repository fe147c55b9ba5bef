// The news page window (type 7 "NewsPage"): one page of the news. Key: "Page".
#include "desk/window_kinds.h"
#include "views/news_page_view.h"

namespace {

// Shows one page of the news in a desktop window: the constructor builds the view, makes its
// canvas the client, titles the window and asks the session for the page. Saving writes the number
// under the same key the factory reads when a saved desktop is opened.
class NewsPageWindow : public DeskWindow {
 public:
  NewsPageWindow(const DeskContext& desk, const char* appName, long page)
      : DeskWindow(&desk.frame, newsPageType, appName),
        m_view(nextDeskWindowId(), this, desk.data.news, page) {
    setClient(&m_view.canvas());
    setTitleText(("Seite " + std::to_string(page)).c_str());
    // Asked for last, when the view on the same news data already exists.
    desk.data.session.requestNewsPage(page);
  }
  std::string contentsText() const override { return "page " + std::to_string(m_view.page()); }

 protected:
  void saveSettings(Profile& profile) override { profile.addOrReplaceElementWithKey("Page", m_view.page()); }

 private:
  NewsPageView m_view;
};

}  // namespace

DeskWindow* makeNewsPageWindow(const DeskContext& desk, const char* appName,
                               const DeskWindowSettings& settings, Profile* profile) {
  return new NewsPageWindow(desk, appName, savedNumber(profile, "Page", settings.page));
}
