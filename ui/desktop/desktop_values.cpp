// Rectangles of desktop files: writing "x,y,w,h", reading it strictly, and
// the default place of a new document window.
#include "desktop_values.h"

#include <cstdlib>

#include "zor/gui/iframewindow.h"
#include "zor/gui/iwindow.h"

namespace zor::ui {
namespace {
constexpr long kMaxExtent = 32767;
constexpr long kMaxOffset = 1000000;

bool parseNumber(const IString& token, bool signAllowed, long& value) {
  std::string text = token.stripped().str();
  // Twelve characters at most keep the value well inside a 64-bit long, so strtol cannot overflow
  // there.
  if (text.empty() || text.size() > 12) return false;
  std::size_t start = (signAllowed && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (start == text.size()) return false;
  // strtol alone would read "12abc" as 12, so every character after the sign is checked first.
  for (std::size_t i = start; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  value = std::strtol(text.c_str(), nullptr, 10);
  return true;
}
}  // namespace

IString rectangleText(const IRectangle& rect) {
  return IString(rect.left()) + "," + IString(rect.bottom()) + "," + IString(rect.width()) + "," +
         IString(rect.height());
}

bool readRectangle(Profile& profile, const char* app, IRectangle& rect) {
  IString text = profile.getElementWithKey("PosAndSize", IString(), app);
  TokenString tokens(text);
  if (tokens.numberOfTokens(',') != 4) return false;
  long x = 0, y = 0, width = 0, height = 0;
  if (!parseNumber(tokens.tokenAtPos(1, ',', ""), true, x) ||
      !parseNumber(tokens.tokenAtPos(2, ',', ""), true, y) ||
      !parseNumber(tokens.tokenAtPos(3, ',', ""), false, width) ||
      !parseNumber(tokens.tokenAtPos(4, ',', ""), false, height))
    return false;
  if (width < 1 || height < 1 || width > kMaxExtent || height > kMaxExtent) return false;
  if (std::labs(x) > kMaxOffset || std::labs(y) > kMaxOffset) return false;
  rect = IRectangle(IPoint(x, y), ISize(width, height));
  return true;
}

IRectangle defaultDocumentRect(const ISize& canvas) {
  IRectangle shell = IFrameWindow::nextShellRect();
  // The distance of the platform's next window from the top of the screen, used for both x and y:
  // a screen 1080 high and a shell top at 1054 give (26, 26).
  long offset = IWindow::desktopWindow()->size().height() - shell.top();
  // At most two thirds of the canvas: 900 wide allows 600. A canvas that has no size yet sets no
  // limit.
  long width = canvas.width() > 0 ? std::min(shell.width(), canvas.width() * 2 / 3) : shell.width();
  long height = canvas.height() > 0 ? std::min(shell.height(), canvas.height() * 2 / 3) : shell.height();
  // The minimum is applied last and wins: a canvas 120 wide allows 80, yet the width becomes 100.
  return IRectangle(IPoint(offset, offset), ISize(std::max(width, 100L), std::max(height, 70L)));
}
}  // namespace zor::ui
