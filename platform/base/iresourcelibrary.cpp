// IResourceLibrary over dlopen: each library is opened on first use and kept
// for the life of the process (see zor/iresourcelibrary.h).
#include "zor/iresourcelibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace zor {

namespace {

// The directory libzorbase was loaded from, with a trailing '/'; "" when it
// cannot be told.
std::string ownDirectory() {
  static const char marker = 0;
  Dl_info info;
  if (!dladdr(&marker, &info) || !info.dli_fname) return std::string();
  std::string path = info.dli_fname;
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The library from the modules' folder zor/ beside libzorbase first, then
// from libzorbase's directory, then wherever the dynamic linker finds it.
void* openFile(const std::string& file) {
  std::string besideUs = ownDirectory();
  if (!besideUs.empty()) {
    for (const std::string& path : {besideUs + "zor/" + file, besideUs + file}) {
      if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
    }
  }
  return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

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
  void* handle = openFile(file);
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

}  // namespace zor
