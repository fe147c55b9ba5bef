// Any 255 bytes as a codeword: the result is 0..8 and a codeword with exactly
// that many bytes changed, or -1 with the input unchanged; libfec (the same
// code, bytes reversed) gives the same result and word; the lane check agrees
// with the single-codeword check, and correcting from the lane syndromes gives
// the same answer as the one-codeword entry.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <fec.h>
}

#include "reed_solomon.h"
#include "rs_batch.h"
#include "rs_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 255) return 0;
  unsigned char codeword[255];
  std::memcpy(codeword, data, 255);
  const int result = RSDecodeCodeword(codeword);
  if (result < -1 || result > 8) std::abort();
  if (result == -1 && std::memcmp(codeword, data, 255) != 0) std::abort();
  if (result >= 0 && RSDecodeCodeword(codeword) != 0) std::abort();
  int changed = 0;
  for (std::size_t i = 0; i < 255; ++i) changed += codeword[i] != data[i];
  if (result >= 0 && changed != result) std::abort();

  static void* const libfec = init_rs_char(8, 0x171, 0, 1, 16, 0);
  unsigned char reversed[255];
  std::reverse_copy(data, data + 255, reversed);
  const int libfecResult = decode_rs_char(libfec, reversed, nullptr, 0);  // < 0: uncorrectable
  if ((libfecResult < 0 ? -1 : libfecResult) != result) std::abort();
  std::reverse(reversed, reversed + 255);
  if (std::memcmp(reversed, codeword, 255) != 0) std::abort();

  std::uint8_t rows[255 * satfeed::kLaneBlock] = {};
  for (std::size_t i = 0; i < 255; ++i) rows[i * satfeed::kLaneBlock] = data[i];
  std::uint8_t fast[16 * satfeed::kLaneBlock], portable[16 * satfeed::kLaneBlock];
  const std::uint32_t dirty = satfeed::laneSyndromes(rows, fast);
  if (dirty != satfeed::laneSyndromesScalar(rows, portable) || std::memcmp(fast, portable, sizeof fast) != 0)
    std::abort();
  if ((dirty & 1) != (result != 0)) std::abort();
  if (dirty & 1) {
    std::uint8_t syndromes[16];
    for (std::size_t j = 0; j < 16; ++j) syndromes[j] = fast[j * satfeed::kLaneBlock];
    std::uint8_t lane[255];
    std::memcpy(lane, data, 255);
    if (satfeed::decodeWithSyndromes(lane, syndromes) != result || std::memcmp(lane, codeword, 255) != 0)
      std::abort();
  }
  return 0;
}
