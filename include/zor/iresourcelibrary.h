// IResourceLibrary: string resources of a separate resource library, loaded at
// run time the way the platform's class library loads them (construct the
// library object, load a string by number, release the object).
//
// A resource library named N is the shared object "libN.so", looked for first
// in the folder zor/ below the directory libzorbase itself was loaded from
// (where the Zor modules are installed), then in that directory, then on the
// dynamic linker's search path. It exports one C
// function,
//     const char* zorResourceString(unsigned long id);
// answering the UTF-8 text of resource id or null when it has none.
//
// A library is opened once per process and kept open, so constructing the
// object is cheap. A library that cannot be opened gives empty texts and one
// diagnostic line on the standard error stream. Thread-safe.
#pragma once

#include "zor/istring.h"

namespace zor {

class IResourceLibrary {
 public:
  explicit IResourceLibrary(const char* name);
  IResourceLibrary(const IResourceLibrary&) = delete;
  IResourceLibrary& operator=(const IResourceLibrary&) = delete;
  ~IResourceLibrary();

  bool isLoaded() const { return m_lookup != nullptr; }
  // The text of resource id; "" when the library lacks it or is not loaded.
  IString loadString(unsigned long id) const;

  using Lookup = const char* (*)(unsigned long id);

 private:
  Lookup m_lookup;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IResourceLibrary;
#endif
