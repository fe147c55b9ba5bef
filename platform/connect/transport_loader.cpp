// Finding, loading and binding the transport modules.
//
// Each transport is a shared library loaded by file name with dlopen, first
// from the directory this library was loaded from (where the build and the
// installation put all of them), else through the system's search path; its six
// entry points carry the names open, read, write, setBlock, close and stop in
// a version node of the module's own (so that they never stand in for the C
// library's functions of the same names) and are bound with dlvsym. A module
// is loaded once and stays loaded for the life of the process.
#include <dlfcn.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "zor/connect.h"

namespace zor {

namespace {

struct TransportModule {
  char code;
  const char* fileName;
  const char* versionNode;
  std::once_flag loaded;
  ConnTransport entries;
  unsigned long loadResult;
};

TransportModule modules[] = {
    {'T', "libtcplink" ZOR_SOVERSION_SUFFIX, "TCPLINK_1.0", {}, {}, 0},
    {'P', "libzorpipelink" ZOR_SOVERSION_SUFFIX, "PIPELINK_1.0", {}, {}, 0},
};

template <typename Entry>
bool bind(void* library, const char* name, const char* node, Entry* entry) {
  void* symbol = dlvsym(library, name, node);
  if (symbol == nullptr) return false;
  *entry = reinterpret_cast<Entry>(symbol);
  return true;
}

// fileName in the directory of the library holding `modules` (this one).
std::string besideThisLibrary(const char* fileName) {
  Dl_info info{};
  if (dladdr(static_cast<const void*>(modules), &info) == 0 || info.dli_fname == nullptr) return fileName;
  std::string path = info.dli_fname;
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? fileName : path.substr(0, slash + 1) + fileName;
}

unsigned long load(TransportModule& module) {
  void* library = dlopen(besideThisLibrary(module.fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) library = dlopen(module.fileName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "CONNECT: cannot load %s: %s\n", module.fileName, dlerror());
    return connErrorModuleNotFound;
  }
  ConnTransport& t = module.entries;
  t.code = module.code;
  t.libraryName = module.fileName;
  const char* node = module.versionNode;
  if (bind(library, "open", node, &t.open) && bind(library, "read", node, &t.read) &&
      bind(library, "write", node, &t.write) && bind(library, "setBlock", node, &t.setBlock) &&
      bind(library, "close", node, &t.close) && bind(library, "stop", node, &t.stop))
    return connOk;
  std::fprintf(stderr, "CONNECT: %s lacks an entry point of %s\n", module.fileName, node);
  dlclose(library);
  return connErrorEntryNotFound;
}

}  // namespace

const ConnTransport* connTransport(char code, unsigned long* rc) {
  for (TransportModule& module : modules) {
    if (module.code != code) continue;
    std::call_once(module.loaded, [&module] { module.loadResult = load(module); });
    *rc = module.loadResult;
    return module.loadResult == connOk ? &module.entries : nullptr;
  }
  *rc = connErrorInvalidParameter;
  return nullptr;
}

char connTransportCode(const char* address) {
  static const char pipePrefix[] = "\\PIPE\\";
  for (std::size_t i = 0; i + 1 < sizeof pipePrefix; ++i) {
    if (address[i] == '\0') return 'T';
    if (std::toupper(static_cast<unsigned char>(address[i])) != pipePrefix[i]) return 'T';
  }
  return 'P';
}

}  // namespace zor
