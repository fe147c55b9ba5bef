/// @file
/// IResourceId: the identifier a window is created with (frame windows take
/// it where the platform took a resource id). Value type; any thread.
#pragma once

namespace zor {

class IResourceId {
 public:
  IResourceId(unsigned long id = 0) : m_id(id) {}  // NOLINT: implicit on purpose
  unsigned long asUnsigned() const { return m_id; }
  operator unsigned long() const { return m_id; }  // NOLINT

 private:
  unsigned long m_id;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IResourceId;
#endif
