// Which SATFEED library a receiving program (satrecv, zordesk) loads with
// dlopen: the path given on its command line, else $SATFEED_LIBRARY, else
// libsatfeed.so.1 beside the program, else in the installed library folder
// next to the program's (../lib), else the soname libsatfeed.so.1, which the
// dynamic linker looks up through the program's run path (the library's
// folder in the build tree) and then the library path. The installed folder
// is named explicitly because a dlopen through a sanitizer's interceptor does
// not see the program's run path. Thread rules: none (reads the environment).
#pragma once

#include <string>

namespace zor::cli {

std::string satfeedLibrary(const std::string& commandLineChoice);

}  // namespace zor::cli
