// Headline, news page and title replies: fields of the news entries, the stop
// conditions of the headline list, texts cut at the payload's end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/core/services/replies.h"
#include "zor/requestobjects.h"

namespace {

// Day in the low five bits, month from bit 5, years since 1980 from bit 9: 24 December 1998 is 24
// + 12 * 32 + 18 * 512 = 9624.
constexpr unsigned packedDate(unsigned day, unsigned month, unsigned year) {
  return day | month << 5 | (year - 1980) << 9;
}
// Seconds are stored halved, so an odd second is lost. 17:19:30 is 15 + 19 * 32 + 17 * 2048 =
// 35439.
constexpr unsigned packedTime(unsigned hours, unsigned minutes, unsigned seconds) {
  return seconds / 2 | minutes << 5 | hours << 11;
}

// The block outlives the request it came from, so each test has to free it.
struct Decoded {
  HeadLineBlock* block;
  unsigned long error;
  std::string errors;  // what was written to the error stream
};

Decoded decodeHeadlines(Reply& reply, long highestPage) {
  RequestHeadlinesObject request(8, "x", highestPage);
  EXPECT_EQ(request.highestPage(), highestPage);
  request.setBuffer(reply.data(), reply.size());
  // Only decodeData runs under the capture; the returned text therefore holds nothing but the
  // messages of decoding.
  testing::internal::CaptureStderr();
  request.decodeData();
  return {request.headLineBlock(), request.getError(), testing::internal::GetCapturedStderr()};
}

}  // namespace

TEST(RequestHeadlinesObject, UnpacksDateTimeAndText) {
  Reply reply;
  // The reply starts with the number of entries as 16 bits. The second entry holds the smallest
  // date, year 1980 being stored as 0, and a text longer than a title can take.
  reply.u16(2)
      .newsEntry(17, packedDate(24, 12, 1998), packedTime(17, 19, 30), "DAX schließt fester")
      .newsEntry(18, packedDate(1, 1, 1980), packedTime(0, 0, 0), std::string(300, 'T'));
  Decoded decoded = decodeHeadlines(reply, 100);
  ASSERT_TRUE(decoded.block);
  EXPECT_EQ(decoded.error, 0u);
  EXPECT_EQ(decoded.errors, "");
  // Unary plus hands the macro a temporary value instead of a reference to the field inside the
  // record.
  ASSERT_EQ(+decoded.block->count, 2);
  HeadLine first = headLineRecords(decoded.block)[0];
  EXPECT_EQ(+first.reservedA, 0);
  EXPECT_EQ(+first.pageNo, 17);
  EXPECT_EQ(+first.reservedB, -1);
  EXPECT_EQ(+first.day, 24);
  EXPECT_EQ(+first.month, 12);
  EXPECT_EQ(+first.year, 1998);
  EXPECT_EQ(+first.hour, 17);
  EXPECT_EQ(+first.minute, 19);
  EXPECT_EQ(+first.second, 30);
  EXPECT_STREQ(first.title, "DAX schließt fester");
  HeadLine second = headLineRecords(decoded.block)[1];
  EXPECT_EQ(+second.year, 1980);
  // A title keeps 255 of the 300 characters, and the terminator follows.
  EXPECT_EQ(std::string(second.title), std::string(255, 'T'));
  std::free(decoded.block);
}

TEST(RequestHeadlinesObject, StopsAtAPageAboveTheHighest) {
  Reply reply;
  // The highest page is 50, so 51 ends the list without an error. Page 12 behind it would be
  // allowed but is no longer looked at.
  reply.u16(4)
      .newsEntry(10, 0, 0, "a")
      .newsEntry(11, 0, 0, "b")
      .newsEntry(51, 0, 0, "c")
      .newsEntry(12, 0, 0, "d");
  Decoded decoded = decodeHeadlines(reply, 50);
  ASSERT_TRUE(decoded.block);
  EXPECT_EQ(+decoded.block->count, 2);
  EXPECT_EQ(decoded.error, 0u);
  std::free(decoded.block);
}

TEST(RequestHeadlinesObject, PageZeroIsAnErrorAndEndsTheList) {
  Reply reply;
  // Unlike a page above the highest, page 0 also sets an error. The message counts headlines from
  // 1, so the second entry is "Headline 2", and the entry before it stays in the block.
  reply.u16(3).newsEntry(10, 0, 0, "a").newsEntry(0, 0, 0, "b").newsEntry(12, 0, 0, "c");
  Decoded decoded = decodeHeadlines(reply, 50);
  ASSERT_TRUE(decoded.block);
  EXPECT_EQ(+decoded.block->count, 1);
  EXPECT_EQ(decoded.error, 1u);
  EXPECT_EQ(decoded.errors, "Fehler: Headline 2 hat pageNo 0! \n");
  std::free(decoded.block);
}

TEST(RequestHeadlinesObject, OddTimesAndEmptyTextsAreReportedAndKept) {
  Reply reply;
  // Minute 61 still fits into the six bits for minutes, so the packed time carries it unchanged to
  // the decoder. The entry is reported but kept, and the error code stays 0.
  unsigned badTime = packedTime(9, 61, 4);
  reply.u16(2).newsEntry(10, 0, badTime, "a").newsEntry(11, 0, 0, "");
  Decoded decoded = decodeHeadlines(reply, 50);
  ASSERT_TRUE(decoded.block);
  EXPECT_EQ(+decoded.block->count, 2);
  EXPECT_EQ(decoded.error, 0u);
  char expected[128];
  std::snprintf(expected, sizeof expected,
                "Fehler: Headline 1 hat Zeit 9:61:4! (%X) \nHeadline 2 ist leer! \n", badTime);
  EXPECT_EQ(decoded.errors, expected);
  std::free(decoded.block);
}

TEST(RequestHeadlinesObject, TextRunningPastThePayloadIsCut) {
  Reply reply;
  // The 400 is the length the entry claims, far more than the bytes that follow. The text ends
  // where the payload ends and the headline is kept. The count of 3 is not reached either.
  reply.u16(3).newsEntry(10, 0, 0, "first").newsEntry(11, 0, 0, "second headline", 400);
  Decoded decoded = decodeHeadlines(reply, 50);
  ASSERT_TRUE(decoded.block);
  EXPECT_EQ(decoded.error, RequestObject::invalidData);
  ASSERT_EQ(+decoded.block->count, 2);
  EXPECT_STREQ(headLineRecords(decoded.block)[1].title, "second headline");
  std::free(decoded.block);
}

TEST(RequestHeadlinesObject, CountBeyondTheEntriesGivesTheWholeOnes) {
  Reply reply;
  // The count promises 60000 entries, but behind the first only ten bytes are left, too few for
  // another one. The count in the block is that of the entries really read.
  reply.u16(60000).newsEntry(10, 0, 0, "only").zeros(10);
  Decoded decoded = decodeHeadlines(reply, 50);
  ASSERT_TRUE(decoded.block);
  EXPECT_EQ(decoded.error, RequestObject::invalidData);
  EXPECT_EQ(+decoded.block->count, 1);
  std::free(decoded.block);
}

namespace {

struct PageResult {
  std::string text;
  // Tells a missing text from an empty one, since both leave the string above empty.
  bool hasText;
  long pageNo;
  unsigned long error;
};

// A page reply is a single entry without a count in front. The text belongs to the caller, so it
// is copied before it is freed.
PageResult decodePage(Reply& reply) {
  RequestNewsPageObject request(8, "x");
  request.setBuffer(reply.data(), reply.size());
  request.decodeData();
  PageResult result{request.pageText() ? request.pageText() : "", request.pageText() != nullptr,
                    request.pageNo(), request.getError()};
  std::free(request.pageText());
  return result;
}

}  // namespace

TEST(RequestNewsPageObject, TextStartsBehindTheTitleLine) {
  // Everything up to the first line feed is the title and is dropped; without a line feed the
  // whole text stays. A carriage return becomes a blank, which is why "\r\n" turns into " \n". The
  // last byte is taken for the terminator whatever it holds, so "abcX" gives "abc", and a text of
  // length 0 has no byte to drop.
  const struct {
    const char* name;
    std::string text;  // the L bytes, terminator included
    const char* expected;
  } cases[] = {
      {"title and two lines", std::string("Titel\nZeile 1\r\nZeile 2") + '\0', "Zeile 1 \nZeile 2"},
      {"no line feed", std::string("nur\reine Zeile") + '\0', "nur eine Zeile"},
      {"last byte is the terminator", "abcX", "abc"},
      {"empty text", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reply reply;
    reply.newsEntry(4711, 0, 0, c.text);
    PageResult page = decodePage(reply);
    EXPECT_TRUE(page.hasText);
    EXPECT_EQ(page.text, c.expected);
    EXPECT_EQ(+page.pageNo, 4711);
    EXPECT_EQ(+page.error, 0u);
  }
}

TEST(RequestNewsPageObject, ShortPayloads) {
  Reply cut;
  // The entry claims 1000 bytes. As its end is not reached, the last byte present is text and no
  // terminator, and the final "e" has to survive.
  cut.newsEntry(5, 0, 0, "Titel\nText bis zum Ende", 1000);
  PageResult page = decodePage(cut);
  EXPECT_EQ(+page.error, RequestObject::invalidData);
  EXPECT_EQ(page.text, "Text bis zum Ende");

  Reply headOnly;
  // Fifteen bytes do not hold a complete entry head, so there is no text at all, not even an empty
  // one.
  headOnly.newsEntry(5, 0, 0, "").cutTo(15);
  page = decodePage(headOnly);
  EXPECT_EQ(+page.error, RequestObject::invalidData);
  EXPECT_FALSE(page.hasText);
}

TEST(RequestTitlesObject, TitlesWithBracketTurnedIntoBlank) {
  Reply reply;
  reply.u16(2).newsEntry(100, 0, 0, "[DAX\tIndex").newsEntry(101, 0, 0, std::string(300, 'x'));
  RequestTitlesObject request(8, "x");
  request.setBuffer(reply.data(), reply.size());
  request.decodeData();
  PageBlock* block = request.pageBlock();
  ASSERT_TRUE(block);
  EXPECT_EQ(request.getError(), 0u);
  ASSERT_EQ(+block->count, 2);
  // A block is an 8-byte head followed by records of 520 bytes, here 2 * 520 + 8 = 1048.
  EXPECT_EQ(request.blockSize(), 2 * 520 + 8);
  Page first = pageRecords(block)[0];
  EXPECT_EQ(+first.pageNo, 100);
  EXPECT_EQ(std::memcmp(first.reserved, "\xFF\xFF\xFF\xFF", 4), 0);
  // The bracket becomes a blank and the tab stays inside the title, so the text part is empty.
  EXPECT_STREQ(first.title, " DAX\tIndex");
  EXPECT_STREQ(first.text, "");
  EXPECT_EQ(std::strlen(pageRecords(block)[1].title), 255u);
  std::free(block);
}

TEST(RequestFullTitlesObject, TitleAndTextSplitAtTheFirstTab) {
  // Here a leading bracket is removed, not replaced by a blank. Only the first tab splits; a later
  // one belongs to the text. The last row has null instead of expected texts because its two parts
  // are checked separately, each cut from 300 to 255 characters.
  const struct {
    std::string entry;
    const char* title;
    const char* text;
  } cases[] = {
      {"[DAX\tIndex", "DAX", "Index"},
      {"ohne Tab", "ohne Tab", ""},
      {"a\tb\tc", "a", "b\tc"},
      {"[", "", ""},
      {std::string(300, 't') + "\t" + std::string(300, 'u'), nullptr, nullptr},
  };
  Reply reply;
  // This count must follow the number of rows in the table above.
  reply.u16(5);
  for (const auto& c : cases) reply.newsEntry(7, 0, 0, c.entry);
  RequestFullTitlesObject request(8, "x");
  request.setBuffer(reply.data(), reply.size());
  request.decodeData();
  PageBlock* block = request.pageBlock();
  ASSERT_TRUE(block);
  ASSERT_EQ(+block->count, 5);
  EXPECT_EQ(request.blockSize(), 5 * 520 + 8);
  for (int i = 0; i < 4; ++i) {
    Page page = pageRecords(block)[i];
    EXPECT_STREQ(page.title, cases[i].title) << i;
    EXPECT_STREQ(page.text, cases[i].text) << i;
  }
  Page longOne = pageRecords(block)[4];
  EXPECT_EQ(std::string(longOne.title), std::string(255, 't'));
  EXPECT_EQ(std::string(longOne.text), std::string(255, 'u'));
  std::free(block);
}

TEST(RequestTitlesObject, CutPayloadKeepsTheWholeEntries) {
  Reply reply;
  // The cut leaves 2 bytes of count, 20 for the first entry and 10 that do not complete the
  // second. Only the first comes through, and the block size follows the entries kept, not the 3
  // announced.
  reply.u16(3).newsEntry(1, 0, 0, "eins").newsEntry(2, 0, 0, "zwei").cutTo(2 + 20 + 10);
  RequestTitlesObject request(8, "x");
  request.setBuffer(reply.data(), reply.size());
  request.decodeData();
  PageBlock* block = request.pageBlock();
  ASSERT_TRUE(block);
  EXPECT_EQ(request.getError(), RequestObject::invalidData);
  EXPECT_EQ(+block->count, 1);
  EXPECT_EQ(request.blockSize(), 520 + 8);
  std::free(block);
}
