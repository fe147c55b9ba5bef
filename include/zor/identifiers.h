/// @file
/// Identifiers of the market-data model: trading venues (HaPlId), master-data
/// groups (StammId), news contributors (ContributorId), news categories
/// (NewsId) and the display columns of quotes, master data and news.
///
/// Each identifier is a value class around one long; nothing is checked on
/// construction, the operations check the range and answer empty texts, -1, 0
/// or an invalid cursor outside it. The reference tables behind them are
/// constants; the two derived venue tables are built once on first use and are
/// safe to reach from several threads at once.
///
/// The texts of identifiers come from the resource library txtres (UTF-8),
/// loaded at run time; a text it lacks, or a missing library, gives "".
///
/// The `int format` of every asString: -1 default, -2 short, -3 long.
#pragma once

#include "zor/istring.h"

namespace zor {

class StammId;

class HaPlId {
 public:
  HaPlId(long id) : m_id(id) {}  // NOLINT: identifiers convert freely from and to long
  HaPlId(const HaPlId&) = default;
  HaPlId& operator=(const HaPlId&) = default;
  operator long() const { return m_id; }  // NOLINT

  /// Venue type -1, 0, 1 or 2 (2 = holds market-depth levels); -1 outside 0..183.
  long type() const;
  /// The master-data group of the venue: the last non-Reuters-only group that
  /// lists it; -1 for a venue in no such group and outside 0..183.
  StammId stammId() const;
  /// The venue's market-depth venues, itself first, closed by -1; a malloc'd
  /// array the caller frees. Just {-1} for venues without a list; null only
  /// when memory runs out.
  long* marketDepthHapls() const;

  static int hasPutCallRatio(long hapl);
  static int hasMarketDepth(long hapl);
  static int isHaplWithoutLast(long hapl);  ///< publishes only bid and ask
  static int isOptionUSA(long hapl);        ///< expiry code holds two characters

  /// Venue name, 1..183: format -3 the long name followed by the short one,
  /// otherwise the short name.
  IString asString(int format = -1) const;

 private:
  long m_id;
};

class StammId {
 public:
  StammId(long id) : m_id(id) {}  // NOLINT
  StammId(const StammId&) = default;
  StammId(const HaPlId& hapl);  // NOLINT: the venue's group, HaPlId::stammId()
  StammId& operator=(const StammId&) = default;
  operator long() const { return m_id; }  // NOLINT

  /// Walks the ordered venue list of one group. Holds a pointer into the
  /// constant venue-list table; valid while it stands on a venue.
  class HaPlIdCursor {
   public:
    /// On the first venue of the group. A group outside 0..79 (or a null
    /// group) is first set to 80, the empty pseudo-group, in the caller's object.
    explicit HaPlIdCursor(StammId* group);
    virtual ~HaPlIdCursor();
    virtual int setToFirst();     ///< position 0; always 1
    virtual int setToNext();      ///< 1 and one step on when valid, else 0
    virtual int isValid() const;  ///< standing on a venue (not on the closing -1)
    virtual void invalidate();    ///< position -1

   private:
    friend class StammId;
    const long* m_list;
    long m_position;
  };

  /// The venue at the cursor; HaPlId(0), no venue, when the cursor is invalid.
  HaPlId HaPlIdAt(const HaPlIdCursor& cursor) const;

  int isReutersOnly() const;
  int isZorOnly() const;
  IString asString(int format = -1) const;  ///< group name, 0..79; format ignored

 private:
  long m_id;
};

class ContributorId {
 public:
  ContributorId(long id) : m_id(id) {}  // NOLINT
  ContributorId(const ContributorId&) = default;
  ContributorId& operator=(const ContributorId&) = default;
  operator long() const { return m_id; }  // NOLINT

  long firstPage() const;  ///< first news page of the contributor, 0 outside 1..16
  IString asString(int format = -1) const;

 private:
  long m_id;
};

class NewsId {
 public:
  NewsId(long id) : m_id(id) {}  // NOLINT
  NewsId(const NewsId&) = default;
  NewsId& operator=(const NewsId&) = default;
  operator long() const { return m_id; }  // NOLINT

  long firstNewsNumber() const;  ///< 1000 for id 1 and for every id outside 2..15
  long numNewsNumbers() const;   ///< 1000
  /// The category owning a news number; 0 outside the categories' blocks.
  static long newsIdFromNewsNumber(long newsNumber);
  IString asString(int format = -1) const;

 private:
  long m_id;
};

/// Quote display column 0..30 (the columns of KursClass::asString).
class HaPlColumnId {
 public:
  HaPlColumnId(long id) : m_id(id) {}  // NOLINT
  HaPlColumnId(const HaPlColumnId&) = default;
  HaPlColumnId& operator=(const HaPlColumnId&) = default;
  operator long() const { return m_id; }    // NOLINT
  IString asString(int format = -1) const;  ///< column title; format ignored

 private:
  long m_id;
};

/// Master-data display column 0..2.
class StammColumnId {
 public:
  StammColumnId(long id) : m_id(id) {}  // NOLINT
  StammColumnId(const StammColumnId&) = default;
  StammColumnId& operator=(const StammColumnId&) = default;
  operator long() const { return m_id; }  // NOLINT
  IString asString(int format = -1) const;

 private:
  long m_id;
};

/// News display column 0..2.
class NewsColumnId {
 public:
  NewsColumnId(long id) : m_id(id) {}  // NOLINT
  NewsColumnId(const NewsColumnId&) = default;
  NewsColumnId& operator=(const NewsColumnId&) = default;
  operator long() const { return m_id; }  // NOLINT
  IString asString(int format = -1) const;

 private:
  long m_id;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::ContributorId;
using zor::HaPlColumnId;
using zor::HaPlId;
using zor::NewsColumnId;
using zor::NewsId;
using zor::StammColumnId;
using zor::StammId;
#endif
