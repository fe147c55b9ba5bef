// Tests of IniDocument: rewrites keep unknown lines, awkward names round-trip, removal, garbage.
#include "ini_document.h"

#include <gtest/gtest.h>

using zor::IniDocument;

// Checks that IniDocument can take text in and write it out again without losing anything, whether
// the content is ordinary, awkward or meaningless. The tests go through parse, change values or
// remove entries, and compare serialize with the expected text or parse it a second time.
TEST(IniDocument, RewritingKeepsCommentsBlanksAndUnknownLines) {
  const char* text =
      "; desktop of the trading room\n"
      "[DESKTOP]\n"
      "PosAndSize=0 0 800 600\n"
      "this line has no meaning\n"
      "\n"
      "[WINDOW_1]\n"
      "Type=8\n";
  IniDocument doc = IniDocument::parse(text);
  ASSERT_EQ(doc.unknownLines().size(), 1u);
  EXPECT_EQ(doc.unknownLines()[0], "this line has no meaning");
  EXPECT_EQ(doc.serialize(), text);

  // The new key goes right behind the last key of its section, ahead of the unknown line, while a
  // new section goes to the end of the text.
  doc.setValue("DESKTOP", "MAXIMIZED", "1");
  doc.setValue("NEW", "k", "v");
  EXPECT_EQ(doc.serialize(),
            "; desktop of the trading room\n"
            "[DESKTOP]\n"
            "PosAndSize=0 0 800 600\n"
            "MAXIMIZED=1\n"
            "this line has no meaning\n"
            "\n"
            "[WINDOW_1]\n"
            "Type=8\n"
            "[NEW]\n"
            "k=v\n");
}

TEST(IniDocument, NamesAndValuesThatWouldBreakTheFormatRoundTrip) {
  struct Case {
    const char* app;
    const char* key;
    const char* value;
  } cases[] = {
      {"plain", "key", "value"},
      {"with]bracket", "a=b", "x=y"},
      {"[looks like header]", ";comment", "line1\nline2\r\n"},
      {"back\\slash", "#hash", "ends with backslash\\"},
      {"", "", ""},
      {"spaces ", " key ", "    "},
  };
  IniDocument doc;
  for (const Case& c : cases) doc.setValue(c.app, c.key, c.value);
  IniDocument reread = IniDocument::parse(doc.serialize());
  // A name or value written without proper escaping, such as the line break in "line1\nline2",
  // would leave a stray line here.
  EXPECT_TRUE(reread.unknownLines().empty()) << doc.serialize();
  for (const Case& c : cases) {
    EXPECT_EQ(reread.value(c.app, c.key), std::string(c.value)) << c.app << "/" << c.key;
    EXPECT_TRUE(reread.containsApplication(c.app));
  }
  // Six different applications went in, the empty name among them, so six must come back: none
  // merged, none split.
  EXPECT_EQ(reread.applications().size(), std::size(cases));
}

TEST(IniDocument, RemovingKeysAndApplications) {
  IniDocument doc = IniDocument::parse("[A]\nx=1\ny=2\n[B]\nz=3\n");
  EXPECT_TRUE(doc.removeKey("A", "x"));
  // Removing the same thing twice reports false the second time, which tells callers whether
  // anything changed.
  EXPECT_FALSE(doc.removeKey("A", "x"));
  EXPECT_TRUE(doc.removeApplication("B"));
  EXPECT_FALSE(doc.removeApplication("B"));
  EXPECT_EQ(doc.serialize(), "[A]\ny=2\n");
  EXPECT_EQ(doc.keys("A"), std::vector<std::string>{"y"});
}

TEST(IniDocument, BinaryGarbageParsesWithoutLoss) {
  std::string garbage;
  // 37 is odd and so shares no factor with 256; the 512 steps therefore produce every byte value
  // exactly twice, zero and line breaks included.
  for (int i = 0; i < 512; ++i) garbage += static_cast<char>((i * 37) % 256);
  garbage += '\n';
  IniDocument doc = IniDocument::parse(garbage);
  // The second round is compared with the first, not with the raw input: what serialize writes
  // must parse back to the same text.
  EXPECT_EQ(IniDocument::parse(doc.serialize()).serialize(), doc.serialize());
  doc.setValue("A", "k", "v");
  EXPECT_EQ(IniDocument::parse(doc.serialize()).value("A", "k"), "v");
}
