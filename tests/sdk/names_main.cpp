// The SDK's names beside a program's own: x11_first.cpp and own_page.cpp
// build without the global names, this file with them (the default), where
// Page is zor::Page.
#include <zor/zorstd.h>

#include <cstdio>

#include <cstring>
#include <string>
#include <typeinfo>
#include "standard_check.h"

std::string fontBesideX11();
const char* ownPageTypeName();

int main() {
  int status = 0;
  if (fontBesideX11() != "Helvetica,12,0,0") {
    std::printf("zor::Font beside X11 gave '%s'\n", fontBesideX11().c_str());
    status = 1;
  }
  if (std::strcmp(typeid(Page).name(), typeid(zor::Page).name()) != 0 ||
      std::strcmp(typeid(zor::Page).name(), ownPageTypeName()) == 0) {
    std::printf("Page types: global %s, SDK %s, own %s\n", typeid(Page).name(), typeid(zor::Page).name(),
                ownPageTypeName());
    status = 1;
  }
  return status;
}
