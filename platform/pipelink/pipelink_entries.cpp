// The six transport entry points of PIPELINK (zor/pipelink.h), exported as
// non-default versions in the node PIPELINK_1.0 like those of TCPLINK. open is
// written here; read, write, setBlock, close and stop are the shared ones of
// linkio.h.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "linkio.h"
#include "pipe_path.h"

namespace zor {

namespace {
constexpr const char* module = "PipeLink";
}

extern "C" {

unsigned long pipelink_open(int* handle, const char* address) {
  std::string path;
  if (unsigned long rc = zor::pipelink::socketPath(address, &path); rc != 0) return rc;
  sockaddr_un peer{};
  peer.sun_family = AF_UNIX;
  std::memcpy(peer.sun_path, path.c_str(), path.size() + 1);
  int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (sock < 0 || ::connect(sock, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) < 0) {
    int error = errno;
    std::fprintf(stderr, "PipeLink: connect returned %i\n", error);
    if (sock >= 0) ::close(sock);
    return static_cast<unsigned long>(error);
  }
  *handle = sock;
  return 0;
}

}  // extern "C"

__asm__(".symver pipelink_open,open@PIPELINK_1.0");

ZOR_LINKIO_ENTRY_POINTS(pipelink, module, "PIPELINK_1.0");

}  // namespace zor
