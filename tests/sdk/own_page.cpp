// A program's own struct Page beside the SDK's (global names off): two
// different types, so a Page of the program and a zor::Page in another
// translation unit never share a name (no silent ODR clash).
#define ZOR_NO_GLOBAL_NAMES
#include <zor/zorstd.h>

#include <type_traits>
#include <typeinfo>

struct Page {
  int number;
};
static_assert(!std::is_same_v<Page, zor::Page>);

const char* ownPageTypeName() { return typeid(Page).name(); }
