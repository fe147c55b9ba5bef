// PageClass and HeadLineClass: byte copies of news records. The last byte of
// every text field is kept NUL so that title() and text() always end inside
// their field, whatever a reply carried.
#include "zor/newsclasses.h"

#include <cstring>

namespace zor {

PageClass::PageClass(const Page* page) : m_page() { *this = page; }

PageClass::PageClass(const PageClass& other) : m_page(other.m_page) {}

PageClass::~PageClass() = default;

PageClass& PageClass::operator=(const Page* page) {
  if (!page) return *this;
  std::memmove(&m_page, page, sizeof m_page);
  m_page.title[sizeof m_page.title - 1] = '\0';
  m_page.text[sizeof m_page.text - 1] = '\0';
  return *this;
}

PageClass& PageClass::operator=(const PageClass& other) { return *this = &other.m_page; }

HeadLineClass::HeadLineClass(const HeadLine* headLine) : m_headLine() {
  if (!headLine) return;
  std::memcpy(&m_headLine, headLine, sizeof m_headLine);
  m_headLine.title[sizeof m_headLine.title - 1] = '\0';
}

HeadLineClass::HeadLineClass(const HeadLineClass& other) : m_headLine(other.m_headLine) {}

HeadLineClass::~HeadLineClass() = default;

HeadLineClass& HeadLineClass::operator=(const HeadLineClass& other) {
  std::memmove(&m_headLine, &other.m_headLine, sizeof m_headLine);
  return *this;
}

}  // namespace zor
