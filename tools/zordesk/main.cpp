// zordesk: the quote desktop. Quote monitors of the venues in the store and
// the received-files window of the broadcast channel.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "files_window.h"
#include "quote_monitor.h"

int main(int argc, char** argv) {
  long seconds = 0;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atol(argv[i + 1]);
  (void)seconds;
  QuoteStore store;
  ReceivedFiles files(std::filesystem::current_path());
  IFrameWindow frame(1, nullptr, nullptr, IRectangle(40, 300, 1140, 660), IFrameWindow::defaultStyle(), "Zor");
  QuoteMonitor monitor(10, &frame, store, 1, QuoteMonitor::defaultColumns());
  frame.setClient(&monitor.table());
  frame.show();
  zor::gui::run();
  return 0;
}
