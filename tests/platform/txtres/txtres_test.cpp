// The resource library txtres through IResourceLibrary: every id the
// identifiers address has a German UTF-8 text, every other id has none, and a
// library that is not there gives empty texts.
#include <gtest/gtest.h>

#include <string>

#include "zor/iresourcelibrary.h"

namespace {

// Loads texts by id and compares their presence with a table of inclusive id ranges. isAddressed
// answers from that table whether an id must have a text, and isValidUtf8 checks the byte
// structure of the texts found. Each test opens its library by name.
struct IdRange {
  unsigned long first;
  unsigned long last;
};

// The resource numbers the identifiers address.
const IdRange addressed[] = {
    {3001, 3183}, {3201, 3383}, {3401, 3416}, {3451, 3466}, {3501, 3515},
    {3551, 3565}, {3600, 3630}, {3800, 3879}, {5000, 5002}, {5050, 5052},
};

bool isAddressed(unsigned long id) {
  for (const IdRange& range : addressed) {
    if (id >= range.first && id <= range.last) return true;
  }
  return false;
}

bool isValidUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the number of bytes that follow: 0xC3, the start of "ö", has 110 as its
    // top bits and takes one. The value 9 marks a byte that cannot lead.
    std::size_t extra = lead < 0x80           ? 0
                        : (lead >> 5) == 0x6  ? 1
                        : (lead >> 4) == 0xE  ? 2
                        : (lead >> 3) == 0x1E ? 3
                                              : 9;
    // i + extra indexes the last byte, so a truncated sequence is refused before it is read.
    if (extra == 9 || i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

TEST(Txtres, EveryAddressedIdHasAUtf8TextAndNoOtherIdHasOne) {
  IResourceLibrary library("txtres");
  ASSERT_TRUE(library.isLoaded());
  for (unsigned long id = 0; id < 6000; ++id) {
    std::string text = library.loadString(id).str();
    if (isAddressed(id)) {
      EXPECT_FALSE(text.empty()) << id;
      EXPECT_TRUE(isValidUtf8(text)) << id;
    } else {
      EXPECT_TRUE(text.empty()) << id << ": " << text;
    }
  }
  EXPECT_EQ(library.loadString(0xFFFFFFFFul), "");
}

TEST(Txtres, TextsAreGermanAndLongVenueNamesLeadIntoTheShortOnes) {
  IResourceLibrary library("txtres");
  EXPECT_EQ(library.loadString(3600 + 4), "Eröffnung");
  // Nothing is put between the two parts, so the blank before DUS must come from the texts.
  EXPECT_EQ(library.loadString(3012).str() + library.loadString(3212).str(), "Börse Düsseldorf DUS");
}

TEST(Txtres, AMissingLibraryGivesEmptyTexts) {
  IResourceLibrary library("zor-no-such-library");
  EXPECT_FALSE(library.isLoaded());
  EXPECT_EQ(library.loadString(3600), "");
}

}  // namespace
