// Any bytes as an LHA member, and as a raw -lh5- stream of a chosen length:
// the decompressor must fail cleanly, never touch memory outside its buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lzh_member.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> out;
  satfeed::unpackLzhMember(data, size, out);
  if (size >= 2) {
    const std::size_t length = (data[0] | data[1] << 8) * 4u;
    std::vector<std::uint8_t> raw(length);
    satfeed::decodeLzhStream(data + 2, size - 2, raw.data(), raw.size());
  }
  return 0;
}
