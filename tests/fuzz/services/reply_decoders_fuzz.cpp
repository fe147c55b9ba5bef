// Fuzz target for the reply decoders of the request objects: the first byte
// picks the decoder, the rest is the payload. Every decoded block is read
// through its count so that a count larger than the block shows up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "zor/idndde.h"
#include "zor/requestobjects.h"

namespace {

// The fixed field list that the second decoder's request is built with, so only the payload varies
// there and not the fields asked for.
long idnFields[] = {3, 4, 6, 12, 13, 16, 18, 19, 21, 22, 25, 30, 31, 32, 70, 78, 118, 164, 999};

// Sums every byte of a block so that reading past it is noticed.
unsigned sumOf(const void* block, std::size_t size) {
  unsigned sum = 0;
  auto* bytes = static_cast<const unsigned char*>(block);
  for (std::size_t i = 0; i < size; ++i) sum += bytes[i];
  return sum;
}

// A template, so that the same two steps serve each of the request classes. The buffer has to be
// set first, because decodeData takes no argument and works on what the request already holds.
template <class Request>
void decode(Request& request, const std::uint8_t* data, std::size_t size) {
  // The cast drops const only to fit setBuffer. The bytes still belong to the fuzzing engine, and
  // libFuzzer forbids a target to change them.
  request.setBuffer(const_cast<std::uint8_t*>(data), size);
  request.decodeData();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An empty input has no byte to pick a decoder with.
  if (size < 1) return 0;
  // Gives 0 to 10, with 10 handled by the default case. A first byte of 25, for example, picks 3.
  // A new decoder needs a larger divisor as well as its own case.
  unsigned choice = data[0] % 11;
  ++data;
  --size;
  // Volatile, so that the compiler cannot drop the sums and the reads behind them as unused.
  volatile unsigned sink = 0;
  switch (choice) {
    case 0: {
      RequestKursObject request(6, "x");
      decode(request, data, size);
      if (KursBlock* block = request.kursBlock()) {
        // The size comes from the block's own count. The blocks are released with free here and in
        // the other cases, so each decoder hands over ownership.
        sink = sumOf(block, sizeof *block + sizeof(ExtKurs) * static_cast<std::size_t>(block->count));
        std::free(block);
      }
      break;
    }
    case 1: {
      RequestIDNDDEObject request(6, "x", 0, idnFields, sizeof idnFields / sizeof idnFields[0]);
      decode(request, data, size);
      if (char* line = request.outputLine()) {
        // The length is found with strlen, so a line without its terminating zero is also read
        // past its end.
        sink = sumOf(line, std::strlen(line));
        std::free(line);
      }
      break;
    }
    case 2: {
      RequestTickObject request(6, "x", 2);
      decode(request, data, size);
      if (TickBlock* block = request.tickBlock()) {
        sink = sumOf(block, sizeof *block + tickEntrySize * block->count);
        std::free(block);
      }
      break;
    }
    case 3:
    case 4: {
      std::unique_ptr<RequestObject> request;
      StammBlock* block = nullptr;
      if (choice == 3) {
        auto stamm = std::make_unique<RequestStammObject>(6, "x");
        decode(*stamm, data, size);
        // The block is fetched here but read after the request has been destroyed, so it must not
        // depend on the request's memory.
        block = stamm->stammBlock();
      } else {
        auto symbol = std::make_unique<RequestSymbolObject>(6, "x");
        decode(*symbol, data, size);
        block = symbol->stammBlock();
      }
      if (block) {
        sink = sumOf(block, sizeof *block + sizeof(Stamm) * static_cast<std::size_t>(block->count));
        std::free(block);
      }
      break;
    }
    case 5: {
      // The third argument grows with the payload, so it varies between inputs: 10 bytes give 70.
      RequestHeadlinesObject request(8, "x", static_cast<long>(size) * 7);
      decode(request, data, size);
      if (HeadLineBlock* block = request.headLineBlock()) {
        sink = sumOf(block, sizeof *block + sizeof(HeadLine) * static_cast<std::size_t>(block->count));
        for (int i = 0; i < block->count; ++i)
          sink = sink + static_cast<unsigned>(std::strlen(headLineRecords(block)[i].title));
        std::free(block);
      }
      break;
    }
    case 6: {
      RequestNewsPageObject request(8, "x");
      decode(request, data, size);
      if (char* text = request.pageText()) {
        sink = sumOf(text, std::strlen(text));
        std::free(text);
      }
      break;
    }
    case 7:
    case 8: {
      PageBlock* block = nullptr;
      long blockSize = 0;
      if (choice == 7) {
        RequestTitlesObject request(8, "x");
        decode(request, data, size);
        block = request.pageBlock();
        // The size has to be taken while the request still exists, since the block is summed after
        // this scope ends.
        blockSize = request.blockSize();
      } else {
        RequestFullTitlesObject request(8, "x");
        decode(request, data, size);
        block = request.pageBlock();
        blockSize = request.blockSize();
      }
      if (block) {
        sink = sumOf(block, static_cast<std::size_t>(blockSize));
        std::free(block);
      }
      break;
    }
    case 9: {
      RequestCountObject request(6, "x");
      decode(request, data, size);
      sink = static_cast<unsigned>(request.count());
      break;
    }
    default: {
      RequestCountHaplObject request(6, "x", 2);
      decode(request, data, size);
      sink = static_cast<unsigned>(request.count());
      break;
    }
  }
  (void)sink;
  return 0;
}
