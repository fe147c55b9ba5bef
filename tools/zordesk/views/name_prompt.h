// NamePrompt: a small frame window asking for one line of text, such as the
// name of a file to export into. It shows the question and the text typed
// so far; printable keys type, Backspace takes the last character back,
// Enter hands the text to the callback and closes, Esc or closing the frame
// close without an answer.
//
// Lifetime: made with new; it deletes itself once closed.
//
// Threads: the window thread's.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "zor/zoruil.h"

class NamePrompt : public IFrameWindow {
 public:
  NamePrompt(IWindow* over, const char* title, std::string question, std::string text,
             std::function<void(const std::string&)> answered);
  ~NamePrompt() override;

  const std::string& typedText() const { return m_text; }
  // Types a UTF-8 text, as keys would.
  void type(const std::string& text);
  // As Enter: the callback gets the text and the prompt closes.
  void accept();

 protected:
  bool defaultProcedure(IEvent& event) override;

 private:
  class Line;
  std::string m_question;
  std::string m_text;
  std::function<void(const std::string&)> m_answered;
  std::unique_ptr<Line> m_line;
};
