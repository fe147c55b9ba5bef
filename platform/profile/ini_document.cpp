// Parsing and writing the INI text of a settings file (see ini_document.h).
#include "ini_document.h"

#include <algorithm>

namespace zor {
namespace {

// Reads INI text into lines and sections, changes them in place and writes them back with
// comments, blank lines and unknown lines kept where they were. parse sorts each line into raw
// text or an unescaped key and value, and serialize escapes these again, so code in between
// handles plain text. Lookups go through m_sectionIndex, which maps a name to its first section
// and must be kept in step whenever m_sections changes.
std::string escape(std::string_view text, std::string_view alsoEscaped) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        // Puts a backslash before the characters that would be read as structure: the key "a=b" is
        // written as a\=b.
        if (alsoEscaped.find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
  }
  return out;
}

// Position of the first '=' that is not escaped, or npos.
std::size_t findSeparator(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\')
      ++i;
    else if (line[i] == '=')
      return i;
  }
  return std::string_view::npos;
}

// Position of the first ']' that is not escaped, or npos.
std::size_t findHeaderEnd(std::string_view line) {
  // Starts behind the opening bracket. A backslash makes the scan skip the character after it, so
  // an escaped bracket doesn't end the header.
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '\\')
      ++i;
    else if (line[i] == ']')
      return i;
  }
  return std::string_view::npos;
}

bool isBlankOrComment(std::string_view line) {
  auto first = line.find_first_not_of(" \t");
  return first == std::string_view::npos || line[first] == ';' || line[first] == '#';
}

}  // namespace

// A name has more to escape than a value: '=' would end a key, ']' a header, and a leading '[',
// ';' or '#' would turn the entry into a header or a comment. A value runs to the end of its line,
// so backslashes and line breaks suffice.
std::string escapeIniName(std::string_view name) { return escape(name, "=[];#"); }
std::string escapeIniValue(std::string_view value) { return escape(value, ""); }

std::string unescapeIni(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the very end has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char next = text[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

IniDocument IniDocument::parse(std::string_view text) {
  IniDocument doc;
  std::vector<Line>* current = &doc.m_preamble;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Files with CRLF line ends are accepted, but serialize writes a plain line feed.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    Line parsed;
    if (isBlankOrComment(line)) {
      parsed.raw = line;
    } else if (line.front() == '[' && findHeaderEnd(line) == line.size() - 1) {
      // The closing bracket has to be the last character: "[a\]b]" names the section "a]b", while
      // "[a] x" is no header and is tried as an entry next.
      doc.m_sections.push_back({unescapeIni(line.substr(1, line.size() - 2)), {}});
      // emplace leaves an existing name alone, so for a repeated section the index keeps the first
      // one.
      doc.m_sectionIndex.emplace(doc.m_sections.back().name, doc.m_sections.size() - 1);
      // Adding a section may move the others in memory, so the pointer is taken anew after each
      // one.
      current = &doc.m_sections.back().lines;
      continue;
    } else if (auto eq = findSeparator(line); eq != std::string_view::npos && current != &doc.m_preamble) {
      // Reached only after a header; a line with '=' before the first section belongs to no
      // application and is kept as unknown text.
      parsed.isEntry = true;
      parsed.key = unescapeIni(line.substr(0, eq));
      parsed.value = unescapeIni(line.substr(eq + 1));
    } else {
      parsed.raw = line;
      doc.m_unknownLines.emplace_back(line);
    }
    current->push_back(std::move(parsed));
  }
  return doc;
}

std::string IniDocument::serialize() const {
  std::string out;
  auto write = [&out](const std::vector<Line>& lines) {
    for (const Line& line : lines) {
      if (line.isEntry)
        out += escapeIniName(line.key) + '=' + escapeIniValue(line.value);
      else
        out += line.raw;
      // The last line gets a line end too, even if the parsed text had none.
      out += '\n';
    }
  };
  write(m_preamble);
  for (const Section& section : m_sections) {
    out += '[' + escapeIniName(section.name) + "]\n";
    write(section.lines);
  }
  return out;
}

// The pointer leads into m_sections and is void once sections are added or removed.
IniDocument::Section* IniDocument::find(std::string_view app) {
  auto it = m_sectionIndex.find(std::string(app));
  return it == m_sectionIndex.end() ? nullptr : &m_sections[it->second];
}

void IniDocument::reindex() {
  m_sectionIndex.clear();
  for (std::size_t i = 0; i < m_sections.size(); ++i) m_sectionIndex.emplace(m_sections[i].name, i);
}

const IniDocument::Section* IniDocument::find(std::string_view app) const {
  return const_cast<IniDocument*>(this)->find(app);
}

std::optional<std::string> IniDocument::value(std::string_view app, std::string_view key) const {
  // The first matching entry wins if a key is repeated; setValue changes that same one, so a value
  // set is the value read back.
  if (const Section* section = find(app))
    for (const Line& line : section->lines)
      if (line.isEntry && line.key == key) return line.value;
  return std::nullopt;
}

void IniDocument::setValue(std::string_view app, std::string_view key, std::string_view value) {
  Section* section = find(app);
  if (!section) {
    m_sections.push_back({std::string(app), {}});
    m_sectionIndex.emplace(m_sections.back().name, m_sections.size() - 1);
    section = &m_sections.back();
  }
  for (Line& line : section->lines)
    if (line.isEntry && line.key == key) {
      line.value = value;
      return;
    }
  // A new key goes after the application's last entry, before trailing blanks.
  auto at = section->lines.end();
  while (at != section->lines.begin() && !std::prev(at)->isEntry) --at;
  // No entry was found, so the new key goes to the very end, below any comments. With the lines
  // a=1, b=2 and a blank one, the search stops behind b=2 and the blank line stays last.
  if (at == section->lines.begin()) at = section->lines.end();
  section->lines.insert(at, Line{true, std::string(key), std::string(value), {}});
}

bool IniDocument::removeKey(std::string_view app, std::string_view key) {
  Section* section = find(app);
  if (!section) return false;
  auto& lines = section->lines;
  auto it =
      std::find_if(lines.begin(), lines.end(), [key](const Line& l) { return l.isEntry && l.key == key; });
  if (it == lines.end()) return false;
  lines.erase(it);
  return true;
}

bool IniDocument::removeApplication(std::string_view app) {
  auto before = m_sections.size();
  // Sections that repeat the name go as well; otherwise the next one would take its place and the
  // application would still be there.
  std::erase_if(m_sections, [app](const Section& s) { return s.name == app; });
  if (m_sections.size() == before) return false;
  // Later sections have moved up, so the stored positions no longer fit.
  reindex();
  return true;
}

std::vector<std::string> IniDocument::applications() const {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < m_sections.size(); ++i)
    if (m_sectionIndex.at(m_sections[i].name) == i) names.push_back(m_sections[i].name);  // its first section
  return names;
}

std::vector<std::string> IniDocument::keys(std::string_view app) const {
  std::vector<std::string> names;
  if (const Section* section = find(app))
    for (const Line& line : section->lines)
      if (line.isEntry) names.push_back(line.key);
  return names;
}

bool IniDocument::containsApplication(std::string_view app) const { return find(app) != nullptr; }

}  // namespace zor
