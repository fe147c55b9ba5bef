// RS(255,239): the code definition, correction of up to 8 bytes anywhere,
// failures that leave the codeword alone, and the lane-parallel check.
#include "reed_solomon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "galois_field.h"
#include "rs_batch.h"
#include "rs_decoder.h"
#include "rs_encoder.h"

using namespace satfeed;
using Codeword = std::array<std::uint8_t, 255>;

namespace {

Codeword randomCodeword(std::mt19937& random) {
  Codeword c{};
  for (std::size_t i = 0; i < K; ++i) c[i] = static_cast<std::uint8_t>(random());
  rsEncode(c.data());
  return c;
}

// c(alpha^j) by the plain definition, with exp/log arithmetic.
std::uint8_t evaluateAtRoot(const Codeword& c, unsigned j) {
  std::uint8_t sum = 0;
  for (unsigned i = 0; i < N; ++i)
    if (c[i]) sum ^= gf().exp[(gf().log[c[i]] + i * j) % 255];
  return sum;
}

void corrupt(Codeword& c, const std::vector<unsigned>& positions, std::mt19937& random) {
  for (unsigned p : positions) c[p] ^= static_cast<std::uint8_t>(1 + random() % 255);
}

TEST(GaloisField, TablesFollowTheFieldPolynomial) {
  RSG_ConstructGaloisField();
  EXPECT_EQ(gf().exp[0], 1);
  EXPECT_EQ(gf().exp[8], 0x71);  // x^8 = x^6 + x^5 + x^4 + 1
  EXPECT_EQ(gf().log[0], 0xFF);
  EXPECT_EQ(gf().posLog[0], 0);
  for (unsigned a = 1; a < 256; ++a)
    ASSERT_EQ(gfMul(static_cast<std::uint8_t>(a), gfInv(static_cast<std::uint8_t>(a))), 1);
}

TEST(ReedSolomon, EncoderMeetsTheCodeDefinition) {
  std::mt19937 random(1);
  for (int trial = 0; trial < 20; ++trial) {
    Codeword c = randomCodeword(random);
    for (unsigned j = 0; j < 16; ++j) ASSERT_EQ(evaluateAtRoot(c, j), 0) << j;
    const Codeword before = c;
    EXPECT_EQ(RSDecodeCodeword(c.data()), 0);
    EXPECT_EQ(c, before);
  }
  Codeword zero{};
  EXPECT_EQ(RSDecodeCodeword(zero.data()), 0);
}

TEST(ReedSolomon, CorrectsUpToEightBytesAnywhere) {
  const std::vector<std::vector<unsigned>> patterns = {{0},
                                                       {254},
                                                       {238},
                                                       {239},
                                                       {0, 254},
                                                       {1, 2, 3},
                                                       {239, 240, 250, 254},
                                                       {0, 50, 100, 150, 200, 254},
                                                       {247, 248, 249, 250, 251, 252, 253, 254},
                                                       {0, 1, 2, 3, 4, 5, 6, 7},
                                                       {10, 40, 80, 120, 160, 200, 239, 254}};
  std::mt19937 random(2);
  for (const auto& positions : patterns) {
    const Codeword original = randomCodeword(random);
    Codeword c = original;
    corrupt(c, positions, random);
    EXPECT_EQ(RSDecodeCodeword(c.data()), static_cast<int>(positions.size()));
    EXPECT_EQ(c, original);
  }
  for (int trial = 0; trial < 400; ++trial) {
    const Codeword original = randomCodeword(random);
    Codeword c = original;
    std::vector<unsigned> all(255);
    for (unsigned i = 0; i < 255; ++i) all[i] = i;
    std::shuffle(all.begin(), all.end(), random);
    const unsigned count = 1 + trial % 8;
    corrupt(c, std::vector<unsigned>(all.begin(), all.begin() + count), random);
    ASSERT_EQ(RSDecodeCodeword(c.data()), static_cast<int>(count)) << trial;
    ASSERT_EQ(c, original);
  }
}

TEST(ReedSolomon, TooManyErrorsFailOrLandOnAnotherCodeword) {
  std::mt19937 random(3);
  int failures = 0;
  for (int trial = 0; trial < 200; ++trial) {
    const Codeword original = randomCodeword(random);
    Codeword c = original;
    std::vector<unsigned> all(255);
    for (unsigned i = 0; i < 255; ++i) all[i] = i;
    std::shuffle(all.begin(), all.end(), random);
    corrupt(c, std::vector<unsigned>(all.begin(), all.begin() + 9 + trial % 20), random);
    const Codeword received = c;
    const int result = RSDecodeCodeword(c.data());
    if (result < 0) {
      ++failures;
      ASSERT_EQ(c, received) << "a failed decoding changed the codeword";
    } else {
      ASSERT_GE(result, 1);
      ASSERT_LE(result, 8);
      Codeword check = c;
      ASSERT_EQ(RSDecodeCodeword(check.data()), 0) << "the result must be a codeword";
    }
  }
  EXPECT_GT(failures, 180);
}

TEST(ReedSolomon, LaneSyndromesMatchTheSingleCodewordSyndromes) {
  std::mt19937 random(4);
  std::vector<Codeword> words(kLaneBlock);
  for (std::size_t l = 0; l < kLaneBlock; ++l) {
    words[l] = randomCodeword(random);
    if (l % 3 == 1) corrupt(words[l], {static_cast<unsigned>(l * 7 % 255)}, random);
    if (l % 5 == 2) corrupt(words[l], {3, 200, 254}, random);
  }
  std::vector<std::uint8_t> rows(N * kLaneBlock);
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t l = 0; l < kLaneBlock; ++l) rows[i * kLaneBlock + l] = words[l][i];
  std::vector<std::uint8_t> fast(16 * kLaneBlock), portable(16 * kLaneBlock);
  const std::uint32_t dirty = laneSyndromes(rows.data(), fast.data());
  EXPECT_EQ(laneSyndromesScalar(rows.data(), portable.data()), dirty);
  EXPECT_EQ(fast, portable);
  for (std::size_t l = 0; l < kLaneBlock; ++l) {
    std::uint8_t s[16];
    const bool any = computeSyndromes(words[l].data(), s);
    EXPECT_EQ(any, ((dirty >> l) & 1) != 0) << l;
    for (unsigned j = 0; j < 16; ++j) ASSERT_EQ(s[j], fast[j * kLaneBlock + l]);
  }
}

}  // namespace
