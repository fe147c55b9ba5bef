// Headlines and news pages: the store's page texts, the headline window's
// order and opening a page from it, headless.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "stores/news_store.h"
#include "tests/support/pump_until.h"
#include "views/headlines_view.h"
#include "views/news_page_view.h"
#include "zor/gui_testing.h"

// Puts a NewsStore through its paces alone and then behind a headlines window. The first two tests
// fill it with addPage or addHeadlines and read back with page or headlines. The window test
// builds the view over a still empty store, adds headlines from a second thread and pumps events
// until the table shows them.
TEST(NewsStore, PageSplitsTitleAndLinesAndConvertsCodePage850) {
  NewsStore news;
  news.addPage(2001, "15.12.1998", "10:00:00", "Kurse \x84ndern sich\nErste Zeile\r\nZweite Zeile");
  std::optional<NewsPage> page = news.page(2001);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->title, "Kurse ändern sich");
  EXPECT_EQ(page->lines, (std::vector<std::string>{"Erste Zeile", "Zweite Zeile"}));
  EXPECT_FALSE(news.page(2002));
  // A page with empty text still exists, with an empty title and no lines, unlike the unknown page
  // before it, which gives no value.
  news.addPage(2002, "15.12.1998", "10:00:00", "");
  EXPECT_EQ(news.page(2002)->title, "");
  EXPECT_TRUE(news.page(2002)->lines.empty());
}

TEST(NewsStore, HeadlinesOfAPageRange) {
  NewsStore news;
  news.addHeadlines({{1999, "15.12.1998", "09:00:00", "before"},
                     {2000, "15.12.1998", "09:10:00", "first"},
                     {2999, "15.12.1998", "09:20:00", "last"},
                     {3000, "15.12.1998", "09:30:00", "after"}});
  // The second argument is a count, not an end: 2000 and 1000 cover pages 2000 to 2999, so 1999
  // and 3000 stay out.
  std::vector<Headline> block = news.headlines(2000, 1000);
  ASSERT_EQ(block.size(), 2u);
  EXPECT_EQ(block[0].text, "first");
  EXPECT_EQ(block[1].text, "last");
}

TEST(HeadlinesView, NewestFirstAndEnterOpensTheCursorRowsPage) {
  zor::gui::useHeadless(1280, 1024);
  NewsStore news;
  IFrameWindow frame(1, nullptr, nullptr, IRectangle(0, 0, 700, 400), IFrameWindow::defaultStyle(), "News");
  long opened = 0;
  HeadlinesView view(10, &frame, news, 1, 65534, [&](long page) { opened = page; });
  frame.setClient(&view.table());
  frame.show();
  std::thread session([&] {
    news.addHeadlines({{2000, "14.12.1998", "18:00:00", "yesterday"},
                       {2001, "15.12.1998", "08:00:00", "early"},
                       {5000, "15.12.1998", "09:00:00", "latest"}});
  });
  session.join();
  zor_test::pumpUntil([&] { return view.table().getNumberOfRows() == 3; });
  ASSERT_EQ(view.table().getNumberOfRows(), 3);
  // The date counts before the time: 09:00 on the 15th comes ahead of 18:00 on the 14th.
  EXPECT_EQ(view.headlineAt(1).text, "latest");
  EXPECT_EQ(view.headlineAt(3).text, "yesterday");
  view.table().setFocus();
  view.table().keyboardCursorDown(0);
  zor::gui::keyPress(&view.table(), IKeyboardEvent::enter, false, false);
  zor::gui::processEvents(100);
  EXPECT_EQ(opened, view.headlineAt(view.table().getKeyboardCursor()).page);
  EXPECT_NE(opened, 0);
}
