/// @file
/// PageClass and HeadLineClass: wrappers of one news page and one news
/// headline record. Texts are code page 850 bytes as received; title() and
/// text() point into the wrapped record (at most the field's width, the
/// wrapper keeps the last byte of every text field NUL). Plain values.
#pragma once

#include "zor/records.h"

namespace zor {

class PageClass {
 public:
  PageClass(const Page* page = nullptr);  // NOLINT: null gives an empty page
  PageClass(const PageClass& other);
  virtual ~PageClass();

  PageClass& operator=(const Page* page);  ///< null changes nothing
  PageClass& operator=(const PageClass& other);

  Page* page() { return &m_page; }
  long pageNo() const { return m_page.pageNo; }
  char* title() { return m_page.title; }
  char* text() { return m_page.text; }

 private:
  Page m_page;
};

class HeadLineClass {
 public:
  HeadLineClass(const HeadLine* headLine = nullptr);  // NOLINT: null gives an empty headline
  HeadLineClass(const HeadLineClass& other);
  virtual ~HeadLineClass();

  HeadLineClass& operator=(const HeadLineClass& other);

  HeadLine* headLine() { return &m_headLine; }
  long pageNo() const { return m_headLine.pageNo; }
  char* title() { return m_headLine.title; }

 private:
  HeadLine m_headLine;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::HeadLineClass;
using zor::PageClass;
#endif
