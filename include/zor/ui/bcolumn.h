/// @file
/// bColumn: one column of a bTable. Created only by the table (addColumn,
/// insertColumn); the table owns it until deleteColumn detaches it, after
/// which the caller deletes it.
///
/// A column carries a title, a width in pixels (of its content area; the
/// column's pitch on screen is width + 6), a style word, a selection state and
/// one opaque user-data pointer the table never looks into. Its style says
/// what happens to the user data when the column is destroyed. Used on the
/// table window's thread, except contents() and isSelected(), which only read.
#pragma once

#include "zor/istring.h"

namespace zor {

class bTable;
class IGraphicContext;
class IRectangle;

/// Column style bits.
enum bColumnStyle : long {
  bcsDeleteData = 1,        ///< the user data is one heap object: delete
  bcsFreeData = 2,          ///< the user data is a raw heap block: free
  bcsWidthFollowsTitle = 8  ///< the width is recomputed from the title when the
                            ///< title bar's height is dragged
};

/// The sort mark a heading shows at its right end: none, a triangle pointing
/// up (ascending) or down (descending).
enum bColumnSortMark : int { bcsmNone = 0, bcsmAscending = 1, bcsmDescending = 2 };

class bColumn {
 public:
  bColumn(const bColumn&) = delete;
  bColumn& operator=(const bColumn&) = delete;
  /// Releases the user data as the style says (bcsDeleteData first, then
  /// bcsFreeData; a null pointer is skipped).
  virtual ~bColumn();

  /// Draws the heading: nothing for an empty titleRect (returns 1); with
  /// flags bit 2 the heading background is filled by the heading colour rules
  /// (selected: black, white text; inactive 0x10: pale grey, white text;
  /// other: pale grey, black text); then the title in the table's title-bar
  /// font from the lower-left corner of textRect and the sort mark, if any,
  /// right-aligned in textRect in the pen colour. Returns 1.
  virtual int drawTitle(IGraphicContext& gc, IRectangle& titleRect, IRectangle& textRect, int flags);
  /// The title's width in the title-bar font; the width of "XXXXX" when the
  /// title is empty or has no positive width.
  virtual long querySize();

  bool isSelected() const { return (m_selection & 1) != 0; }
  void* userData() const { return m_userData; }
  const IString& title() const { return m_title; }
  long width() const { return m_width; }
  long style() const { return m_style; }
  bTable* table() const { return m_table; }
  int sortMark() const { return m_sortMark; }
  /// Sets the sort mark (bColumnSortMark) and repaints the title bar when it
  /// changed. Window thread.
  void setSortMark(int mark);
  /// The room a sort mark takes at the right end of a heading, in pixels.
  static constexpr long sortMarkWidth = 10;

 private:
  friend class bTable;
  bColumn(bTable* table, const char* title, void* userData, long style);

  void* m_userData;
  IString m_title;
  long m_width = 0;
  long m_style;
  long m_selection = 0;
  bTable* m_table;
  int m_sortMark = bcsmNone;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::bColumn;
using zor::bColumnSortMark;
using zor::bColumnStyle;
using zor::bcsDeleteData;
using zor::bcsFreeData;
using zor::bcsmAscending;
using zor::bcsmDescending;
using zor::bcsmNone;
using zor::bcsWidthFollowsTitle;
using zor::bTable;
using zor::IGraphicContext;
using zor::IRectangle;
#endif
