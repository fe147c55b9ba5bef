// StemWriter: sets REXX variables of the calling script through the variable
// pool with the symbolic set request (code 3). Names follow REXX symbol rules:
// they are taken in upper case, and a tail that names a variable of the
// caller is replaced by that variable's value, as for an assignment in the
// script itself.
//
// Variables are collected and handed to the interpreter in chains of up to
// batchSize requests, which keeps the cost per variable low for thousands of
// quotes. The pool's return codes are not examined. Before a large fill,
// reserve() runs the reserve step of stem_reserve.h where the interpreter
// needs it (which empties the stem first). One writer belongs to one
// function call on the REXX thread.
#pragma once

#include <string>
#include <vector>

namespace zor::rexx {

class StemWriter {
 public:
  static constexpr std::size_t batchSize = 1024;

  explicit StemWriter(const char* stem) : m_stem(stem) {}
  ~StemWriter() { flush(); }
  StemWriter(const StemWriter&) = delete;
  StemWriter& operator=(const StemWriter&) = delete;

  // Makes room for about that many variables before the first set (see
  // stem_reserve.h); does nothing where the interpreter does not need it.
  void reserve(std::size_t variables);
  // stem.tail
  void set(const char* tail, std::string value);
  // stem.entry.tail
  void set(unsigned long entry, const char* tail, std::string value);
  // Hands every collected variable to the interpreter.
  void flush();

 private:
  void add(std::string name, std::string value);

  std::string m_stem;
  std::vector<std::string> m_names;
  std::vector<std::string> m_values;
};

}  // namespace zor::rexx
