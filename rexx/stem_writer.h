// StemWriter: sets REXX variables of the calling script through the variable
// pool with the symbolic set request (code 3). Names follow REXX symbol rules:
// they are taken in upper case, and a tail that names a variable of the
// caller is replaced by that variable's value, as for an assignment in the
// script itself.
//
// Variables are collected and handed to the interpreter in chains of up to
// batchSize requests, which keeps the cost per variable low for thousands of
// quotes. The pool's return codes are not examined. One writer belongs to one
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
