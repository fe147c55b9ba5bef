// VenueMenu: the venues the Neu -> Kursmonitor submenu offers, one item per
// venue (its long name; choosing it posts firstCommand + venue). Up to
// flatLimit venues are listed directly; more are grouped by kind (domestic
// shares, foreign shares, options and futures, bonds/currencies/indices,
// from the venue's master-data group), and a group longer than groupLimit is
// split in parts, so every submenu fits on the screen.
//
// Thread: the menu's (the frame's).
#pragma once

#include <string>
#include <vector>

#include "zor/gui/imenu.h"

struct VenueGroup {
  std::string title;
  std::vector<long> venues;  // ascending
};

// The groups of the venues (any order, no duplicates), in a fixed order of
// kinds; one untitled group when there are at most flatLimit venues.
std::vector<VenueGroup> groupVenues(std::vector<long> venues, std::size_t flatLimit = 16,
                                    std::size_t groupLimit = 24);

class VenueMenu {
 public:
  // The items go into the submenu of item parentId; group submenus take the
  // identifiers firstGroupId, firstGroupId + 1, ...
  VenueMenu(IMenu& menu, unsigned long parentId, unsigned long firstGroupId, unsigned long firstCommand);
  // Lists these venues (nothing changes when they are the ones listed).
  void show(std::vector<long> venues);
  const std::vector<long>& venues() const { return m_venues; }

 private:
  IMenu& m_menu;
  unsigned long m_parentId, m_firstGroupId, m_firstCommand;
  std::vector<long> m_venues;
  std::vector<unsigned long> m_items;  // the parent's items this menu added
};
