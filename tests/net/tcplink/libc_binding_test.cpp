// A program linked against TCPLINK (and PIPELINK) still opens, reads, writes
// and closes ordinary files through the C library: the modules' entry points
// named open, read, write and close are exported only in version nodes of
// their own and never take the C library's place.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "zor/pipelink.h"
#include "zor/tcplink.h"

namespace {

std::string libraryOf(void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return "";
  return info.dli_fname;
}

bool loaded(const char* name) {
  struct Search {
    const char* name;
    bool found;
  } search{name, false};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        if (info->dlpi_name != nullptr && std::string(info->dlpi_name).find(s->name) != std::string::npos)
          s->found = true;
        return 0;
      },
      &search);
  return search.found;
}

}  // namespace

TEST(LibcBinding, OrdinaryFilesStillGoThroughTheCLibrary) {
  // Both modules are part of this program (the server classes are used here).
  EXPECT_EQ(sizeof(TCPLinkServer) > 0 && sizeof(PipeLinkServer) > 0, true);
  volatile auto keepTcp = &TCPLinkServer::listeningPort;
  volatile auto keepPipe = &PipeLinkServer::isListening;
  (void)keepTcp;
  (void)keepPipe;
  ASSERT_TRUE(loaded("libtcplink.so"));
  ASSERT_TRUE(loaded("libzorpipelink.so"));

  char path[] = "/tmp/zor-libc-binding-XXXXXX";
  int made = mkstemp(path);
  ASSERT_GE(made, 0);
  ::close(made);
  int fd = ::open(path, O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "quote data", 10), 10);
  ASSERT_EQ(::close(fd), 0);
  fd = ::open(path, O_RDONLY);
  ASSERT_GE(fd, 0);
  char buffer[32] = {};
  EXPECT_EQ(::read(fd, buffer, sizeof buffer), 10);
  EXPECT_STREQ(buffer, "quote data");
  EXPECT_EQ(::close(fd), 0);
  EXPECT_EQ(::close(fd), -1);  // the C library's close, with its error
  ::unlink(path);

  // Looking the names up without a version finds the C library's functions
  // (or a sanitizer's wrappers of them), never a transport's.
  for (const char* name : {"open", "read", "write", "close"}) {
    std::string owner = libraryOf(dlsym(RTLD_DEFAULT, name));
    EXPECT_TRUE(owner.find("libc.so") != std::string::npos || owner.find("san.so") != std::string::npos)
        << name << " from " << owner;
  }
  // The entry points are there under their names, in their own version nodes.
  void* tcplink = dlopen("libtcplink.so.1", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(tcplink, nullptr);
  for (const char* name : {"open", "read", "write", "setBlock", "close", "stop"}) {
    void* entry = dlvsym(tcplink, name, "TCPLINK_1.0");
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_NE(libraryOf(entry).find("libtcplink.so"), std::string::npos) << name;
  }
  EXPECT_EQ(dlsym(tcplink, "tcplink_open"), nullptr);  // the C++ names stay private
  dlclose(tcplink);
}
