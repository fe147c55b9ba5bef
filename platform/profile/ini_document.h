// IniDocument: the parsed text of one INI settings file, kept line by line so
// that rewriting it changes only what was written and keeps every other line
// (comments, blank lines, lines we do not understand) exactly as it stood.
//
// File format, one line each:
//   [application]        starts an application (section)
//   key=value            an entry of the current application
//   ; text  or  # text   a comment; blank lines are allowed
// Application names, keys and values are escaped with a backslash so that no
// text can break a line or a section header: "\\" backslash, "\n" line feed,
// "\r" carriage return; names additionally escape "\=", "\[", "\]", "\;" and
// "\#". Integers are stored as decimal text. Any other line is kept verbatim
// and reported as not understood.
//
// Applications are found through an index, so reading a desktop of many
// windows costs one parse and a look-up per value. Value type, not
// synchronised.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zor {

std::string escapeIniName(std::string_view name);
std::string escapeIniValue(std::string_view value);
std::string unescapeIni(std::string_view text);

class IniDocument {
 public:
  static IniDocument parse(std::string_view text);
  std::string serialize() const;

  // Lines that were neither entries, headers, comments nor blank.
  const std::vector<std::string>& unknownLines() const { return m_unknownLines; }

  std::optional<std::string> value(std::string_view app, std::string_view key) const;
  void setValue(std::string_view app, std::string_view key, std::string_view value);
  bool removeKey(std::string_view app, std::string_view key);
  bool removeApplication(std::string_view app);

  std::vector<std::string> applications() const;              // file order
  std::vector<std::string> keys(std::string_view app) const;  // file order
  bool containsApplication(std::string_view app) const;

 private:
  struct Line {
    bool isEntry = false;
    std::string key;    // unescaped, entries only
    std::string value;  // unescaped, entries only
    std::string raw;    // comments, blanks and unknown lines, kept verbatim
  };
  struct Section {
    std::string name;  // unescaped
    std::vector<Line> lines;
  };

  Section* find(std::string_view app);
  const Section* find(std::string_view app) const;
  void reindex();

  std::vector<Line> m_preamble;  // lines before the first header
  std::vector<Section> m_sections;
  std::unordered_map<std::string, std::size_t> m_sectionIndex;  // name -> first section of that name
  std::vector<std::string> m_unknownLines;
};

}  // namespace zor
