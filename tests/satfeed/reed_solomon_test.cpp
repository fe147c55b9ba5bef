// RS(255,239): the code definition, correction of up to 8 bytes anywhere,
// failures that leave the codeword alone, words of structure, the remainder
// check, and the lane-parallel check.
#include "reed_solomon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "galois_field.h"
#include "rs_batch.h"
#include "rs_chien.h"
#include "rs_decoder.h"
#include "rs_encoder.h"
#include "rs_remainder.h"

using namespace satfeed;
using Codeword = std::array<std::uint8_t, 255>;

namespace {

// Fills the K data bytes, 0 to 238, and lets rsEncode set the 16 parity bytes behind them. The
// generator is passed by reference, so each call continues its sequence and the words differ.
Codeword randomCodeword(std::mt19937& random) {
  Codeword c{};
  for (std::size_t i = 0; i < K; ++i) c[i] = static_cast<std::uint8_t>(random());
  rsEncode(c.data());
  return c;
}

// c(alpha^j) by the plain definition, with exp/log arithmetic.
std::uint8_t evaluateAtRoot(const Codeword& c, unsigned j) {
  // Byte i is the coefficient of x^i. Zero bytes are skipped because 0 has no logarithm, and
  // exponents are taken modulo 255 because alpha^255 = 1. Example: a byte 1 (log 0) at position 3
  // adds exp[6] for j = 2.
  std::uint8_t sum = 0;
  for (unsigned i = 0; i < N; ++i)
    if (c[i]) sum ^= gf().exp[(gf().log[c[i]] + i * j) % 255];
  return sum;
}

// The XOR value lies in 1..255, so each hit really changes its byte. Positions should be distinct:
// two hits on one byte could cancel and make the expected error count wrong.
void corrupt(Codeword& c, const std::vector<unsigned>& positions, std::mt19937& random) {
  for (unsigned p : positions) c[p] ^= static_cast<std::uint8_t>(1 + random() % 255);
}

TEST(GaloisField, TablesFollowTheFieldPolynomial) {
  // The tables have to be built before the direct reads below.
  RSG_ConstructGaloisField();
  EXPECT_EQ(gf().exp[0], 1);
  EXPECT_EQ(gf().exp[8], 0x71);  // x^8 = x^6 + x^5 + x^4 + 1
  // Real logarithms run from 0 to 254, so 0xFF marks the missing logarithm of 0. posLog holds 0 in
  // that place, so the two tables are not interchangeable for a zero byte.
  EXPECT_EQ(gf().log[0], 0xFF);
  EXPECT_EQ(gf().posLog[0], 0);
  // Starts at 1 because 0 has no inverse.
  for (unsigned a = 1; a < 256; ++a)
    ASSERT_EQ(gfMul(static_cast<std::uint8_t>(a), gfInv(static_cast<std::uint8_t>(a))), 1);
}

TEST(ReedSolomon, EncoderMeetsTheCodeDefinition) {
  std::mt19937 random(1);
  for (int trial = 0; trial < 20; ++trial) {
    Codeword c = randomCodeword(random);
    // The code is defined by its 16 roots alpha^0 to alpha^15. Checking them by evaluateAtRoot
    // keeps the encoder test independent of the decoder, which is tried on the same word
    // afterwards.
    for (unsigned j = 0; j < 16; ++j) ASSERT_EQ(evaluateAtRoot(c, j), 0) << j;
    const Codeword before = c;
    EXPECT_EQ(RSDecodeCodeword(c.data()), 0);
    EXPECT_EQ(c, before);
  }
  // The code is linear, so the zero word belongs to it and needs no correction.
  Codeword zero{};
  EXPECT_EQ(RSDecodeCodeword(zero.data()), 0);
}

TEST(ReedSolomon, CorrectsUpToEightBytesAnywhere) {
  // The borders are covered on purpose: first and last byte, 238 as the last data byte, 239 as the
  // first parity byte, then runs within the data, runs within the parity, and patterns across
  // both.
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
    // The result is the number of corrected bytes, so it must equal the number of positions,
    // parity bytes included.
    EXPECT_EQ(RSDecodeCodeword(c.data()), static_cast<int>(positions.size()));
    EXPECT_EQ(c, original);
  }
  for (int trial = 0; trial < 400; ++trial) {
    const Codeword original = randomCodeword(random);
    Codeword c = original;
    std::vector<unsigned> all(255);
    for (unsigned i = 0; i < 255; ++i) all[i] = i;
    // Taking the front of a shuffled list of all positions gives distinct ones, as corrupt needs;
    // count then runs through 1 to 8.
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
    // 9 to 28 wrong bytes, all beyond the 8 that can be corrected. The original is therefore out
    // of reach, and the test accepts either a reported failure or another codeword.
    corrupt(c, std::vector<unsigned>(all.begin(), all.begin() + 9 + trial % 20), random);
    const Codeword received = c;
    const int result = RSDecodeCodeword(c.data());
    if (result < 0) {
      ++failures;
      ASSERT_EQ(c, received) << "a failed decoding changed the codeword";
    } else {
      // A result of 0 would say that the received word is itself a codeword, but codewords differ
      // in at least 17 bytes.
      ASSERT_GE(result, 1);
      ASSERT_LE(result, 8);
      // Decoded once more on a copy: 0 proves that the correction ended on a codeword and not
      // merely on a changed word.
      Codeword check = c;
      ASSERT_EQ(RSDecodeCodeword(check.data()), 0) << "the result must be a codeword";
    }
  }
  // A random word lies within 8 bytes of some codeword in about 1 of 8! = 40320 cases, so nearly
  // all 200 trials should fail. The bound catches a decoder that accepts false solutions.
  EXPECT_GT(failures, 180);
}

// Words of structure, each with the answer of a bounded-distance decoder.
// A constant word c != 0 has the syndromes (c, 0, .., 0), which no error
// pattern of fewer than 16 bytes has, so it lies 16 or more bytes from every
// codeword: with up to 7 bytes changed it is still more than 8 bytes away.
// g(x) is a codeword of weight 17, so a codeword plus 9 of g's terms lies 8
// bytes from another codeword and is corrected to that one.
struct StructuredCase {
  const char* name;
  Codeword received;
  // Number of corrected bytes, or -1 when no codeword lies within 8 bytes.
  int result;
  Codeword expected;  // the output word (the received word when -1)
};

Codeword constantWord(std::uint8_t value) {
  Codeword c;
  c.fill(value);
  return c;
}

std::vector<StructuredCase> structuredCases() {
  std::vector<StructuredCase> cases;
  Codeword word = constantWord(0x57);
  // None of these five values is 0x57, so exactly five bytes differ from the constant word, within
  // the 7 that the argument above allows.
  const std::uint8_t tail[] = {0x01, 0x00, 0x7f, 0xfe, 0x67};
  std::copy(std::begin(tail), std::end(tail), word.begin() + 175);
  cases.push_back({"0x57 with bytes 175..179 changed", word, -1, word});
  word = constantWord(0x01);
  word[100] = 0x33;
  cases.push_back({"all 0x01, one byte changed", word, -1, word});
  for (const std::uint8_t value : {0x01, 0x20, 0x57, 0xff}) {
    word = constantWord(value);
    cases.push_back({"constant", word, -1, word});
    // Positions 3, 40, .. 225 are distinct and the masks 0x5a to 0x60 are not zero, so exactly 7
    // bytes change.
    for (unsigned i = 0; i < 7; ++i) word[i * 37 + 3] ^= static_cast<std::uint8_t>(0x5a + i);
    cases.push_back({"constant, 7 bytes changed", word, -1, word});
  }
  word = Codeword{};
  for (unsigned i = 0; i < 8; ++i) word[i * 31] = 0x57;
  cases.push_back({"zero word, 8 bytes of 0x57", word, 8, Codeword{}});
  Codeword data = constantWord(0x57);
  rsEncode(data.data());
  word = data;
  // The expected 8 relies on each of these parity bytes being different from 0x57 beforehand; with
  // other constant data the count could be lower.
  for (unsigned i = 247; i < 255; ++i) word[i] = 0x57;
  cases.push_back({"codeword of constant data, parity tail overwritten", word, 8, data});
  // g(x) * x^100: terms at 100..116.
  const auto& g = generatorPolynomial();
  // The shifted g(x) ends at x^116, below x^255, so it is still a codeword, and so is its sum with
  // data. data and other differ in exactly 17 bytes.
  Codeword other = data;
  for (unsigned k = 0; k <= 16; ++k) other[100 + k] ^= g[k];
  word = data;
  // 8 of the 17 terms: 8 bytes from data and 9 from other, so the word goes back to data. One term
  // more, in the next case, reverses the distances and the answer becomes other.
  for (unsigned k = 0; k < 8; ++k) word[100 + k] ^= g[k];
  cases.push_back({"8 bytes towards a neighbouring codeword", word, 8, data});
  word = data;
  for (unsigned k = 0; k < 9; ++k) word[100 + k] ^= g[k];
  cases.push_back({"9 bytes towards a neighbouring codeword", word, 8, other});
  return cases;
}

TEST(ReedSolomon, StructuredWordsGetTheBoundedDistanceAnswer) {
  for (const StructuredCase& c : structuredCases()) {
    // Decoding works in place, so each entry gets its own copy of the received word.
    Codeword single = c.received;
    EXPECT_EQ(RSDecodeCodeword(single.data()), c.result) << c.name;
    EXPECT_EQ(single, c.expected) << c.name;
    // The same through syndromes by the definition, as the lane check gives them.
    Codeword viaSyndromes = c.received;
    std::uint8_t s[16];
    for (unsigned j = 0; j < 16; ++j) s[j] = evaluateAtRoot(c.received, j);
    EXPECT_EQ(decodeWithSyndromes(viaSyndromes.data(), s), c.result) << c.name;
    EXPECT_EQ(viaSyndromes, c.expected) << c.name;
  }
}

TEST(ReedSolomon, SyndromesThatDoNotBelongToTheWordChangeNothing) {
  std::mt19937 random(5);
  const Codeword original = randomCodeword(random);
  Codeword c = original;
  corrupt(c, {10, 20, 30}, random);
  std::uint8_t s[16];
  for (unsigned j = 0; j < 16; ++j) s[j] = evaluateAtRoot(c, j);
  Codeword other = randomCodeword(random);
  const Codeword before = other;
  // The syndromes describe three errors of c, while other is a clean codeword. Applying that
  // correction would damage it, so the function must test the result against the word itself
  // before keeping any change.
  EXPECT_EQ(decodeWithSyndromes(other.data(), s), -1);
  EXPECT_EQ(other, before);
}

TEST(ReedSolomon, RemainderDecidesLikeTheSyndromesByDefinition) {
  std::mt19937 random(6);
  for (int trial = 0; trial < 200; ++trial) {
    Codeword c = randomCodeword(random);
    // Mixes clean and damaged words: trial 4 stays clean, trial 1 gets one change, trial 3 two.
    // Two changes may meet in one byte and cancel, so the expected answer is computed below and
    // not derived from the trial number.
    if (trial % 4) c[random() % 255] ^= static_cast<std::uint8_t>(1 + random() % 255);
    if (trial % 3 == 0) c[random() % 255] ^= static_cast<std::uint8_t>(1 + random() % 255);
    std::uint8_t s[16];
    const bool dirty = computeSyndromes(c.data(), s);
    std::uint8_t any = 0;
    for (unsigned j = 0; j < 16; ++j) {
      ASSERT_EQ(s[j], evaluateAtRoot(c, j)) << trial << " S_" << j;
      any |= s[j];
    }
    ASSERT_EQ(dirty, any != 0);
    // The generator polynomial divides a word exactly when the word vanishes at all 16 roots, so a
    // zero remainder and all-zero syndromes must coincide.
    ASSERT_EQ(codewordRemainder(c.data()).isZero(), !dirty);
  }
}

// The fast clean check must not change any answer: RSDecodeCodeword against
// syndromes by the definition followed by the shared correction step.
TEST(ReedSolomon, OneCodewordEntryMatchesTheSyndromePath) {
  std::mt19937 random(7);
  for (const unsigned errors : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 16u}) {
    for (int trial = 0; trial < 40; ++trial) {
      Codeword received = randomCodeword(random);
      std::vector<unsigned> all(255);
      for (unsigned i = 0; i < 255; ++i) all[i] = i;
      std::shuffle(all.begin(), all.end(), random);
      corrupt(received, std::vector<unsigned>(all.begin(), all.begin() + errors), random);
      Codeword reference = received;
      std::uint8_t s[16];
      std::uint8_t any = 0;
      // Stores each syndrome and collects it in any within one expression; any stays 0 only for a
      // codeword.
      for (unsigned j = 0; j < 16; ++j) any |= s[j] = evaluateAtRoot(received, j);
      // A clean word is answered with 0 here without a call, so the correction step is entered
      // only with at least one non-zero syndrome.
      const int expected = any ? decodeWithSyndromes(reference.data(), s) : 0;
      Codeword c = received;
      ASSERT_EQ(RSDecodeCodeword(c.data()), expected) << errors << " errors, trial " << trial;
      ASSERT_EQ(c, reference) << errors << " errors, trial " << trial;
    }
  }
}

TEST(ReedSolomon, LaneSyndromesMatchTheSingleCodewordSyndromes) {
  std::mt19937 random(4);
  std::vector<Codeword> words(kLaneBlock);
  for (std::size_t l = 0; l < kLaneBlock; ++l) {
    words[l] = randomCodeword(random);
    // Lanes get no, one, three or both sets of errors (lane 7 meets both conditions), so clean and
    // dirty words lie side by side and a mix-up between lanes shows.
    if (l % 3 == 1) corrupt(words[l], {static_cast<unsigned>(l * 7 % 255)}, random);
    if (l % 5 == 2) corrupt(words[l], {3, 200, 254}, random);
  }
  // Row i holds byte i of every word, so the bytes of one word lie kLaneBlock apart. The syndromes
  // come out the same way: S_j of lane l is at j * kLaneBlock + l.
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
    // Bit l of the mask stands for lane l. A 32-bit mask limits kLaneBlock to 32.
    EXPECT_EQ(any, ((dirty >> l) & 1) != 0) << l;
    for (unsigned j = 0; j < 16; ++j) ASSERT_EQ(s[j], fast[j * kLaneBlock + l]);
  }
}

TEST(ReedSolomon, ChienSearchMatchesThePortableOne) {
  // Locators with roots at chosen exponents (the last position 254 and the
  // first 0 among them), and random locators with few or no roots.
  std::mt19937 random(5);
  for (int trial = 0; trial < 400; ++trial) {
    const int degree = 1 + trial % static_cast<int>(T);
    std::uint8_t locator[T + 1] = {1};
    if (trial % 2 == 0) {
      int built = 0;
      for (int r = 0; r < degree; ++r) {  // times (x - alpha^p)
        const unsigned p = r == 0 ? 254u : r == 1 ? 0u : static_cast<unsigned>(random() % 255);
        const std::uint8_t root = gfExp(p);
        // Multiplies by (x - root) in place; minus is XOR in this field. k runs downwards because
        // coefficient k needs the old k - 1. From {1}, the first factor gives {alpha^254, 1}.
        for (int k = built + 1; k > 0; --k) locator[k] = locator[k - 1] ^ gfMul(locator[k], root);
        locator[0] = gfMul(locator[0], root);
        ++built;
      }
    } else {
      for (int k = 0; k <= degree; ++k) locator[k] = static_cast<std::uint8_t>(random());
      // Keeps the leading coefficient non-zero, so the polynomial really has the stated degree.
      locator[degree] |= 1;
    }
    std::uint8_t fast[T] = {}, portable[T] = {};
    const int found = chienRoots(locator, degree, fast);
    ASSERT_EQ(found, chienRootsScalar(locator, degree, portable)) << trial;
    // Compared entry by entry, so both searches must agree in the order of the roots too, not just
    // in their set.
    for (int r = 0; r < found; ++r) ASSERT_EQ(fast[r], portable[r]) << trial;
  }
}

}  // namespace
