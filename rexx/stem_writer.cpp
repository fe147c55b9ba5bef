// StemWriter (stem_writer.h).
#include "stem_writer.h"

#include "rexx_package.h"
#include "stem_reserve.h"

namespace zor::rexx {

void StemWriter::reserve(std::size_t variables) {
  if (stemNeedsReserve(m_stem, variables)) reserveStem(m_stem, variables);
}

void StemWriter::set(const char* tail, std::string value) { add(m_stem + "." + tail, std::move(value)); }

void StemWriter::set(unsigned long entry, const char* tail, std::string value) {
  add(m_stem + "." + std::to_string(entry) + "." + tail, std::move(value));
}

// A name and its value share one index in m_names and m_values, so both vectors must always grow
// and be cleared together. The 1024th pair triggers the flush by itself.
void StemWriter::add(std::string name, std::string value) {
  m_names.push_back(std::move(name));
  m_values.push_back(std::move(value));
  if (m_names.size() >= batchSize) flush();
}

void StemWriter::flush() {
  if (m_names.empty()) return;
  // The blocks only point into the collected strings, so m_names and m_values must stay untouched
  // until RexxVariablePool has returned; they are cleared after it.
  std::vector<SHVBLOCK> blocks(m_names.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    SHVBLOCK& block = blocks[i];
    // With three pending variables, block 0 points to 1, 1 to 2, and 2 holds nullptr, which ends
    // the chain.
    block.shvnext = i + 1 < blocks.size() ? &blocks[i + 1] : nullptr;
    block.shvname.strptr = m_names[i].data();
    block.shvname.strlength = m_names[i].size();
    block.shvnamelen = m_names[i].size();
    block.shvvalue.strptr = m_values[i].data();
    block.shvvalue.strlength = m_values[i].size();
    block.shvvaluelen = m_values[i].size();
    block.shvcode = RXSHV_SYSET;
    block.shvret = 0;
  }
  RexxVariablePool(blocks.data());
  m_names.clear();
  m_values.clear();
}

}  // namespace zor::rexx
