// NamePrompt: the line, its painting and keys.
#include "views/name_prompt.h"

#include <algorithm>

#include "views/typed_text.h"
#include "zor/gui/igraphiccontext.h"

namespace {
constexpr long promptWidth = 560;
constexpr long promptHeight = 56;

// Maps the middle of over, which must not be null, to the screen and steps back half the size: a
// middle at (500, 350) gives 500 - 280 = 220 and 350 - 28 = 322. Near the left or bottom edge the
// corner stops at 0, so a middle at x 200 gives 0, not -80.
IRectangle centredOver(IWindow* over, ISize size) {
  IPoint middle =
      IWindow::mapPoint(IPoint(over->size().width() / 2, over->size().height() / 2), over, nullptr);
  return IRectangle(
      IPoint(std::max(0L, middle.x() - size.width() / 2), std::max(0L, middle.y() - size.height() / 2)),
      size);
}
}  // namespace

// The question above the typed text; keys go on to the prompt (its owner).
class NamePrompt::Line : public IWindow {
 public:
  Line(NamePrompt& prompt, const IRectangle& rect)
      : IWindow(fidClient, &prompt, &prompt, rect), m_prompt(prompt) {}

 protected:
  bool defaultProcedure(IEvent& event) override {
    if (event.eventId() != wmPaint) return IWindow::defaultProcedure(event);
    IGraphicContext& gc = IPaintEvent(event).graphicContext();
    ISize size = gc.size();
    gc.setFillColor(IColor::white).fillRectangle(IRectangle(IPoint(), size));
    gc.setPenColor(IColor::black).setFont(font());
    // Rows are placed down from the top: with a 16-pixel font the step is 22, so the baselines lie
    // at 56 - 22 = 34 and 56 - 44 = 12.
    const long step = font().maxCharHeight() + 6;
    gc.drawString(m_prompt.m_question.c_str(), IPoint(8, size.height() - step));
    gc.drawString((m_prompt.m_text + "_").c_str(), IPoint(8, size.height() - 2 * step));
    return true;
  }

 private:
  NamePrompt& m_prompt;
};

NamePrompt::NamePrompt(IWindow* over, const char* title, std::string question, std::string text,
                       std::function<void(const std::string&)> answered)
    : IFrameWindow(0, nullptr, over, centredOver(over, ISize(promptWidth, promptHeight)),
                   titleBar | systemMenu | border, title),
      m_question(std::move(question)),
      m_text(std::move(text)),
      m_answered(std::move(answered)),
      m_line(std::make_unique<Line>(*this, IRectangle(IPoint(), ISize(promptWidth, promptHeight)))) {
  setAutoDeleteObject();
  // The base took the size as the whole frame's; this grows the frame so that the client area gets
  // the full 560 by 56.
  moveSizeTo(frameRectFor(IRectangle(position(), ISize(promptWidth, promptHeight))));
  setClient(m_line.get());
  show();
  m_line->setFocus();
}

NamePrompt::~NamePrompt() = default;

void NamePrompt::type(const std::string& text) {
  m_text += text;
  m_line->refresh();
}

// The callback and the text are taken into locals before close(), because the prompt deletes
// itself once closed; no member may be touched after that. An empty callback is skipped.
void NamePrompt::accept() {
  auto answered = std::move(m_answered);
  std::string text = m_text;
  close();
  if (answered) answered(text);
}

bool NamePrompt::defaultProcedure(IEvent& event) {
  if (event.eventId() != wmChar) return IFrameWindow::defaultProcedure(event);
  IKeyboardEvent key(event);
  if (key.isUpTransition()) return false;
  switch (key.key()) {
    case IKeyboardEvent::enter:
      accept();
      return true;
    case IKeyboardEvent::escape:
      close();
      return true;
    case IKeyboardEvent::backspace:
      dropLastCharacter(m_text);
      m_line->refresh();
      return true;
    default:
      // Ctrl combinations and control codes below 0x20 are left to the frame instead of becoming
      // text.
      if (!key.isCharacter() || key.isCtrlDown() || key.key() < 0x20)
        return IFrameWindow::defaultProcedure(event);
      appendUtf8(m_text, key.key());
      m_line->refresh();
      return true;
  }
}
