/// @file
/// IException: the platform's exception class, base of every exception the
/// libraries throw. It carries a text, an error id and the name of the class
/// that raised it (for example "NoSuchTokenException").
#pragma once

#include <exception>
#include <string>

namespace zor {

class IException : public std::exception {
 public:
  explicit IException(const char* text, unsigned long errorId = 0, const char* className = "IException");
  IException(const IException&) = default;
  IException& operator=(const IException&) = default;
  ~IException() override;

  const char* text() const { return m_text.c_str(); }
  unsigned long errorId() const { return m_errorId; }
  const char* name() const { return m_name.c_str(); }
  const char* what() const noexcept override { return m_text.c_str(); }

 private:
  std::string m_text;
  unsigned long m_errorId;
  std::string m_name;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IException;
#endif
