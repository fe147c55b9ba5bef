// Decoding a stock-list reply of 10,000 server quote records into the quote
// block (RequestKursObject::decodeData); items per second are records.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "zor/requestobjects.h"

namespace {

// Builds one synthetic reply, then times decodeData on it. The request gets the payload once
// before the loop, and each iteration decodes, takes the block and frees it, so the time includes
// that release.
constexpr unsigned recordCount = 10000;

std::vector<unsigned char> stockListReply() {
  std::vector<unsigned char> payload(6 + recordCount * sizeof(TKR));
  // Record count, low byte first: 10000 is 0x2710, stored as 0x10, 0x27. The other four header
  // bytes stay zero.
  payload[0] = recordCount & 0xFF;
  payload[1] = recordCount >> 8;
  for (unsigned i = 0; i < recordCount; ++i) {
    TKR tkr;
    std::memset(&tkr, 0, sizeof tkr);
    tkr.stammId = static_cast<std::uint16_t>(i % 80);
    tkr.hapl = static_cast<std::uint16_t>(1 + i % 183);
    tkr.securityNumber = static_cast<std::int32_t>(500000 + i);
    tkr.month = 3;
    tkr.day = 14;
    std::memcpy(tkr.symbol, "SYMBOL", 6);
    // Every third value is -1, the rest run from 100 to 196; record 100 gets 103.
    for (int v = 0; v < kursValueCount; ++v)
      tkr.values[v] = v % 3 == 0 ? -1.0f : 100.0f + static_cast<float>(i % 97);
    std::strncpy(tkr.name, "Muster Aktiengesellschaft Inhaber", sizeof tkr.name - 1);
    // Copied bytewise because records start at offset 6, which need not be aligned for TKR.
    std::memcpy(&payload[6 + i * sizeof(TKR)], &tkr, sizeof tkr);
  }
  return payload;
}

void DecodeStockList10000(benchmark::State& state) {
  std::vector<unsigned char> payload = stockListReply();
  RequestKursObject request(6, "x");
  request.setBuffer(payload.data(), payload.size());
  for (auto _ : state) {
    request.decodeData();
    KursBlock* block = request.kursBlock();
    benchmark::DoNotOptimize(block);
    std::free(block);
  }
  state.SetItemsProcessed(state.iterations() * recordCount);
}

}  // namespace

BENCHMARK(DecodeStockList10000)->Unit(benchmark::kMicrosecond);
