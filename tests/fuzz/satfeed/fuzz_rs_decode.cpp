// Any 255 bytes as a codeword: the result is 0..8 and a codeword, or -1 with
// the input unchanged; the lane check agrees with the single-codeword one.
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

  std::uint8_t rows[255 * satfeed::kLaneBlock] = {};
  for (std::size_t i = 0; i < 255; ++i) rows[i * satfeed::kLaneBlock] = data[i];
  std::uint8_t fast[16 * satfeed::kLaneBlock], portable[16 * satfeed::kLaneBlock];
  if (satfeed::laneSyndromes(rows, fast) != satfeed::laneSyndromesScalar(rows, portable) ||
      std::memcmp(fast, portable, sizeof fast) != 0)
    std::abort();
  return 0;
}
