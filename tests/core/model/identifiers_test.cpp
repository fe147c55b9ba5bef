// Identifiers: venue tables, group lists and cursor, news numbering, texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "zor/zorstd.h"

namespace {

// The cursor is built on the address of id, and the same id turns each cursor position into a
// venue, so id must outlive the cursor. A group for which the cursor starts out invalid, being
// empty or out of range, gives an empty vector.
std::vector<long> venuesOf(long group) {
  StammId id(group);
  std::vector<long> venues;
  for (StammId::HaPlIdCursor cursor(&id); cursor.isValid(); cursor.setToNext()) {
    venues.push_back(id.HaPlIdAt(cursor));
  }
  return venues;
}

// Copies the list up to and including its closing -1, so the tests can check the terminator too.
// The value is stored before it is tested, which is why a list without venues comes back as {-1}
// and not as an empty vector. The array belongs to the caller and must go back through std::free,
// not delete.
std::vector<long> depthList(long hapl) {
  long* list = HaPlId(hapl).marketDepthHapls();
  std::vector<long> venues;
  for (long* p = list;; ++p) {
    venues.push_back(*p);
    if (*p == -1) break;
  }
  std::free(list);
  return venues;
}

// The cases sit on the borders of the table: 109 is the last of its run with type 2 and 110 has
// none, 183 is the last number in range and 184 is beyond it. Numbers inside the range such as 17
// and 117 also give -1, so -1 alone does not mean that the number is out of range.
TEST(HaPlId, TypeTableAndRange) {
  struct Case {
    long hapl;
    long type;
  };
  for (auto [hapl, type] : std::vector<Case>{{0, -1},
                                             {17, -1},
                                             {117, -1},
                                             {1, 1},
                                             {115, 1},
                                             {2, 0},
                                             {99, 2},
                                             {109, 2},
                                             {110, -1},
                                             {179, 0},
                                             {180, 2},
                                             {183, 2},
                                             {184, -1},
                                             {-1, -1},
                                             {100000, -1}}) {
    EXPECT_EQ(HaPlId(hapl).type(), type) << hapl;
  }
}

// A result of -1 covers two cases: numbers outside the table (0, 184, -7) and venues in range that
// get no group, such as 59 and 150. Group and type are independent of each other: venue 117 has
// type -1 but belongs to group 79.
TEST(HaPlId, GroupOfVenueIsTheLastNonReutersGroupListingIt) {
  struct Case {
    long hapl;
    long group;
  };
  for (auto [hapl, group] : std::vector<Case>{{73, 71},
                                              {44, 20},
                                              {47, 6},
                                              {59, -1},
                                              {150, -1},
                                              {2, 0},
                                              {119, 0},
                                              {183, 26},
                                              {117, 79},
                                              {0, -1},
                                              {184, -1},
                                              {-7, -1}}) {
    EXPECT_EQ(static_cast<long>(HaPlId(hapl).stammId()), group) << hapl;
  }
  // Constructing a StammId from a venue must agree with stammId(), here 71 as in the table above.
  HaPlId venue(73);
  EXPECT_EQ(static_cast<long>(StammId(venue)), 71);
}

TEST(HaPlId, VenueProperties) {
  EXPECT_TRUE(HaPlId::hasPutCallRatio(8));
  EXPECT_FALSE(HaPlId::hasPutCallRatio(2));
  // This answer is separate from the lists of marketDepthHapls(): 32 has market depth but its list
  // holds only the terminator, while 88 answers false and yet has a list of five venues.
  EXPECT_TRUE(HaPlId::hasMarketDepth(32));
  EXPECT_FALSE(HaPlId::hasMarketDepth(88));
  EXPECT_TRUE(HaPlId::isHaplWithoutLast(119));
  EXPECT_FALSE(HaPlId::isHaplWithoutLast(2));
  EXPECT_TRUE(HaPlId::isOptionUSA(51));
  EXPECT_FALSE(HaPlId::isOptionUSA(46));
}

TEST(HaPlId, MarketDepthListsAreMallocdAndClosed) {
  // Each filled list starts with the venue asked for, and the numbers need not be consecutive: 1
  // is followed by 180 to 183.
  EXPECT_EQ(depthList(1), (std::vector<long>{1, 180, 181, 182, 183, -1}));
  EXPECT_EQ(depthList(88), (std::vector<long>{88, 89, 90, 91, 92, -1}));
  EXPECT_EQ(depthList(115), (std::vector<long>{115, 116, 117, -1}));
  // A venue without a list, or a number out of range, still yields an allocated array holding just
  // -1. Callers can therefore walk and free the result without a special case.
  EXPECT_EQ(depthList(32), (std::vector<long>{-1}));
  EXPECT_EQ(depthList(-5), (std::vector<long>{-1}));
}

TEST(StammId, CursorWalksTheGroupsVenueList) {
  std::vector<long> group9;
  for (long v = 120; v <= 132; ++v) group9.push_back(v);
  EXPECT_EQ(venuesOf(9), group9);
  EXPECT_EQ(venuesOf(0).size(), 20u);
  EXPECT_EQ(venuesOf(79), (std::vector<long>{115, 116, 117}));
  // These groups are within the range 0 to 79 but list no venues, so an invalid cursor does not
  // prove that the group number is bad.
  for (long empty : {34, 36, 37, 68, 69, 70}) EXPECT_TRUE(venuesOf(empty).empty()) << empty;
}

// Creating the cursor writes to the group it is given: -5, 80 and 95 all become 80, the first
// number past the last group, and the original number is lost. Reading a venue through the invalid
// cursor gives 0, which is itself no venue with a type or group.
TEST(StammId, CursorOnAGroupOutOfRangeSetsTheGroupTo80) {
  for (long bad : {-5L, 80L, 95L}) {
    StammId group(bad);
    StammId::HaPlIdCursor cursor(&group);
    EXPECT_FALSE(cursor.isValid());
    EXPECT_EQ(static_cast<long>(group), 80);
    EXPECT_EQ(static_cast<long>(group.HaPlIdAt(cursor)), 0);
  }
  // A null group must only leave the cursor invalid.
  StammId::HaPlIdCursor nullGroup(nullptr);
  EXPECT_FALSE(nullGroup.isValid());
}

// Group 1 holds the venues 5 and 7. The step from 7 onto the end still returns 1, and only a
// further step returns 0, so loops must test isValid() and not the result of setToNext().
TEST(StammId, StepsPastTheEndAndBack) {
  StammId group(1);
  StammId::HaPlIdCursor cursor(&group);
  EXPECT_EQ(static_cast<long>(group.HaPlIdAt(cursor)), 5);
  EXPECT_EQ(cursor.setToNext(), 1);
  EXPECT_EQ(static_cast<long>(group.HaPlIdAt(cursor)), 7);
  EXPECT_EQ(cursor.setToNext(), 1);  // onto the end
  EXPECT_FALSE(cursor.isValid());
  EXPECT_EQ(cursor.setToNext(), 0);
  // Reaching the end is not final, since setToFirst() makes the cursor usable again.
  EXPECT_EQ(cursor.setToFirst(), 1);
  EXPECT_TRUE(cursor.isValid());
  cursor.invalidate();
  EXPECT_FALSE(cursor.isValid());
  // After invalidate() a step is refused and does not restart the walk from the beginning.
  EXPECT_EQ(cursor.setToNext(), 0);
}

TEST(StammId, Classification) {
  EXPECT_TRUE(StammId(46).isReutersOnly());
  EXPECT_TRUE(StammId(75).isReutersOnly());
  EXPECT_FALSE(StammId(71).isReutersOnly());
  EXPECT_TRUE(StammId(74).isZorOnly());
  EXPECT_FALSE(StammId(73).isZorOnly());
  // A number out of range must answer false, not fall into one of the classes.
  EXPECT_FALSE(StammId(-1).isZorOnly());
}

TEST(StammId, DerivedTablesAreBuiltOnceFromManyThreads) {
  std::vector<std::thread> threads;
  // The vector gets its full size before any thread starts, so the elements never move, and each
  // thread writes only its own element, so no lock is needed. The initial 0 is a valid group but
  // not the expected one, so a missing write would show.
  std::vector<long> groups(8, 0);
  for (int i = 0; i < 8; ++i) {
    // The index is captured by value because the loop changes i while the threads are running.
    threads.emplace_back([&groups, i] { groups[i] = HaPlId(73).stammId(); });
  }
  // The results may be read only after every thread has been joined.
  for (auto& thread : threads) thread.join();
  for (long group : groups) EXPECT_EQ(group, 71);
}

TEST(ContributorAndNews, Numbering) {
  struct Case {
    long contributor;
    long firstPage;
  };
  // The first pages do not rise with the id: 16 starts at 9900, below the 10000 of id 5. Ids
  // outside 1 to 16 give 0.
  for (auto [id, page] : std::vector<Case>{{1, 9000}, {5, 10000}, {12, 11500}, {16, 9900}, {0, 0}, {17, 0}}) {
    EXPECT_EQ(ContributorId(id).firstPage(), page) << id;
  }
  struct News {
    long id;
    long first;
  };
  // Blocks are 1000 numbers long. Ids 1 to 8 start at id * 1000, while 9 and 15 start at (id + 4)
  // * 1000, so 9 gives 13000. Invalid ids get 1000, the same as id 1, so the result cannot be used
  // to detect them.
  for (auto [id, first] : std::vector<News>{
           {1, 1000}, {2, 2000}, {8, 8000}, {9, 13000}, {15, 19000}, {0, 1000}, {16, 1000}, {-3, 1000}}) {
    EXPECT_EQ(NewsId(id).firstNewsNumber(), first) << id;
    EXPECT_EQ(NewsId(id).numNewsNumbers(), 1000);
  }
  struct Back {
    long number;
    long id;
  };
  // The way back is not an exact inverse: 1001 and 1500 lie in the block of id 1 but give 0,
  // whereas 2999 and 19999, the last numbers of their blocks, give 2 and 15. The gap from 9000 to
  // 12999 belongs to no id.
  for (auto [number, id] : std::vector<Back>{{1000, 1},
                                             {1001, 0},
                                             {1500, 0},
                                             {2000, 2},
                                             {2999, 2},
                                             {8999, 8},
                                             {9000, 0},
                                             {12999, 0},
                                             {13000, 9},
                                             {19999, 15},
                                             {20000, 0},
                                             {-1, 0}}) {
    EXPECT_EQ(NewsId::newsIdFromNewsNumber(number), id) << number;
  }
}

TEST(IdentifierTexts, ComeFromTxtresWithinTheirRanges) {
  struct Case {
    IString text;
    const char* expected;
  };
  // The negative argument selects the form of the text: for venue 12, -1 and -2 give the short one
  // and -3 the long one. Ids just outside each range must give an empty text, and the ranges
  // differ: 0 is a valid group but not a valid venue.
  for (const auto& [text, expected] : std::vector<Case>{
           {HaPlId(12).asString(-1), "DUS"},
           {HaPlId(12).asString(-2), "DUS"},
           {HaPlId(12).asString(-3), "Börse Düsseldorf DUS"},
           {HaPlId(0).asString(-1), ""},
           {HaPlId(184).asString(-3), ""},
           {StammId(0).asString(-1), "Aktien Inland"},
           {StammId(80).asString(-1), ""},
           {ContributorId(1).asString(-3), "Wirtschaftsdienst Frankfurt"},
           {ContributorId(1).asString(-1), "WDF"},
           {ContributorId(17).asString(-1), ""},
           {NewsId(15).asString(-3), "Vermischtes"},
           {NewsId(0).asString(-3), ""},
           {HaPlColumnId(7).asString(-3), "Letzter"},
           {HaPlColumnId(31).asString(-1), ""},
           {StammColumnId(2).asString(-1), "Name"},
           {StammColumnId(3).asString(-1), ""},
           {NewsColumnId(2).asString(-1), "Überschrift"},
           {NewsColumnId(-1).asString(-1), ""},
       }) {
    EXPECT_EQ(text, expected);
  }
  // Every venue number in range has a text, even those without a type such as 17 and 117.
  for (long hapl = 1; hapl <= 183; ++hapl) EXPECT_FALSE(HaPlId(hapl).asString(-1).isEmpty()) << hapl;
  for (long group = 0; group < 80; ++group) EXPECT_FALSE(StammId(group).asString(-1).isEmpty()) << group;
  for (long column = 0; column <= 30; ++column) EXPECT_FALSE(HaPlColumnId(column).asString(-1).isEmpty());
}

}  // namespace
