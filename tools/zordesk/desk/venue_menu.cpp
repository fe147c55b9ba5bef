// VenueMenu: grouping the venues and filling the submenu.
#include "desk/venue_menu.h"

#include <algorithm>

#include "zor/identifiers.h"

namespace {

// The kinds in menu order.
const char* const kindTitles[] = {"Aktien Inland", "Aktien Ausland", "Optionen und Terminkontrakte",
                                  "Renten, Devisen, Indizes"};

// Gives the index into kindTitles from the start of the group's name. A group below zero counts as
// an empty name, matches no prefix and falls to the last kind, 3.
std::size_t kindOf(long hapl) {
  StammId group = HaPlId(hapl).stammId();
  const std::string name = static_cast<long>(group) < 0 ? std::string() : group.asString().c_str();
  // Must come before the plain "Aktien" test, which would also match domestic shares and put them
  // under kind 1.
  if (name.rfind("Aktien Inland", 0) == 0) return 0;
  if (name.rfind("Aktien", 0) == 0) return 1;
  if (name.rfind("Option", 0) == 0 || name.rfind("Termin", 0) == 0) return 2;
  return 3;
}

}  // namespace

std::vector<VenueGroup> groupVenues(std::vector<long> venues, std::size_t flatLimit, std::size_t groupLimit) {
  std::sort(venues.begin(), venues.end());
  venues.erase(std::unique(venues.begin(), venues.end()), venues.end());
  // An empty list also ends here, as one untitled group without venues.
  if (venues.size() <= flatLimit) return {VenueGroup{"", venues}};
  std::vector<VenueGroup> groups;
  for (std::size_t kind = 0; kind < std::size(kindTitles); ++kind) {
    std::vector<long> members;
    for (long hapl : venues)
      if (kindOf(hapl) == kind) members.push_back(hapl);
    if (members.empty()) continue;
    // Rounds up: 50 members with a limit of 24 give 73 / 24 = 3 parts, cut at 0, 16, 33 and 50, so
    // 16, 17 and 17 long.
    const std::size_t parts = (members.size() + groupLimit - 1) / groupLimit;
    for (std::size_t part = 0; part < parts; ++part) {
      // Parts of equal length, give or take one.
      const std::size_t from = members.size() * part / parts, to = members.size() * (part + 1) / parts;
      VenueGroup group{kindTitles[kind], std::vector<long>(members.begin() + from, members.begin() + to)};
      if (parts > 1) group.title += " (" + std::to_string(part + 1) + ")";
      groups.push_back(std::move(group));
    }
  }
  return groups;
}

VenueMenu::VenueMenu(IMenu& menu, unsigned long parentId, unsigned long firstGroupId,
                     unsigned long firstCommand)
    : m_menu(menu), m_parentId(parentId), m_firstGroupId(firstGroupId), m_firstCommand(firstCommand) {}

void VenueMenu::show(std::vector<long> venues) {
  // Sorted and freed of duplicates as in groupVenues, so the comparison with m_venues ignores the
  // caller's order and repeats.
  std::sort(venues.begin(), venues.end());
  venues.erase(std::unique(venues.begin(), venues.end()), venues.end());
  if (venues == m_venues) return;
  for (unsigned long id : m_items) m_menu.deleteItem(id);  // a group goes with its items
  m_items.clear();
  m_venues = venues;
  std::vector<VenueGroup> groups = groupVenues(venues);
  for (std::size_t i = 0; i < groups.size(); ++i) {
    unsigned long into = m_parentId;
    if (!groups[i].title.empty()) {
      // The group's item and its submenu share this identifier, so the venues below can be added
      // into it.
      into = m_firstGroupId + i;
      m_menu.addText(into, groups[i].title.c_str(), m_parentId).addSubmenu(into);
      m_items.push_back(into);
    }
    for (long hapl : groups[i].venues) {
      const unsigned long id = m_firstCommand + static_cast<unsigned long>(hapl);
      m_menu.addText(id, HaPlId(hapl).asString(-3).c_str(), into);
      // Only items directly under the parent are remembered; those in a group are removed by
      // deleting the group's item.
      if (into == m_parentId) m_items.push_back(id);
    }
  }
}
