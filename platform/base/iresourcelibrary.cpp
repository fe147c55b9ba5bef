// IResourceLibrary over dlopen: each library is opened on first use and kept
// for the life of the process (see zor/iresourcelibrary.h).
#include "zor/iresourcelibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace {

// Lookup functions of the libraries opened so far; null for a library that
// could not be opened (it is not tried again).
IResourceLibrary::Lookup openLibrary(const char* name) {
  static std::mutex mutex;
  static std::map<std::string, IResourceLibrary::Lookup> opened;
  std::string key = name ? name : "";
  std::lock_guard<std::mutex> lock(mutex);
  auto found = opened.find(key);
  if (found != opened.end()) return found->second;

  std::string file = "lib" + key + ".so";
  IResourceLibrary::Lookup lookup = nullptr;
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle) {
    lookup = reinterpret_cast<IResourceLibrary::Lookup>(dlsym(handle, "zorResourceString"));
    if (!lookup) std::fprintf(stderr, "IResourceLibrary: %s has no string resources\n", file.c_str());
  } else {
    std::fprintf(stderr, "IResourceLibrary: cannot load %s: %s\n", file.c_str(), dlerror());
  }
  opened.emplace(key, lookup);
  return lookup;
}

}  // namespace

IResourceLibrary::IResourceLibrary(const char* name) : m_lookup(openLibrary(name)) {}

IResourceLibrary::~IResourceLibrary() = default;

IString IResourceLibrary::loadString(unsigned long id) const {
  if (!m_lookup) return IString();
  return IString(m_lookup(id));
}
