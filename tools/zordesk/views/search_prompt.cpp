// SearchPrompt: the typed line, the matches, their keys and clicks.
#include "views/search_prompt.h"

#include <algorithm>

#include "views/desk_events.h"
#include "views/typed_text.h"
#include "zor/gui/igraphiccontext.h"

namespace {
// Lets the user type a search and choose an instrument from the best matches. Typing goes through
// research(), which queries the index, puts the choice back on the first match and repaints Lines;
// Lines draws straight from the prompt's fields and turns clicks into a choice. New rows in the
// store arrive on another thread, so rowsChanged() only notes the venue under its mutex and posts
// an event, and rebuild() then makes a new index on the window's thread. Enter and a double click
// both end in choose(), which hands a copy of the entry to the callback.
constexpr long promptWidth = 720;
constexpr long lineStep = 20;  // pixels a line, the font's height with room
// Two lines for the text and the note, one for each match and 8 pixels to spare: 20 * (12 + 2) + 8
// = 288.
constexpr long promptHeight = lineStep * (static_cast<long>(SearchPrompt::shownMatches) + 2) + 8;

IRectangle centredOver(IWindow* over, ISize size) {
  // The middle of the other window in screen coordinates. The window must not be null, as its size
  // is read here.
  IPoint middle =
      IWindow::mapPoint(IPoint(over->size().width() / 2, over->size().height() / 2), over, nullptr);
  // The corner is held at 0 or above: with the middle at x = 300 and a width of 720, 300 - 360 =
  // -60 becomes 0.
  return IRectangle(
      IPoint(std::max(0L, middle.x() - size.width() / 2), std::max(0L, middle.y() - size.height() / 2)),
      size);
}

// Cuts or pads a UTF-8 text to a number of characters.
std::string fitted(const std::string& text, std::size_t characters) {
  std::string out;
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx; any other byte starts a character. Stopping
    // only at a start keeps a multi-byte character whole.
    const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts && count == characters) break;
    if (starts) ++count;
    out += text[i];
  }
  // The loop never counts past the limit, so the subtraction cannot wrap. "Zürich" fitted to 8 has
  // 7 bytes but 6 characters and gets two spaces.
  return out + std::string(characters - count, ' ');
}
}  // namespace

// Line 0 the typed text, line 1 the note, then the matches; a click or a
// double click on a match chooses it. Keys go on to the prompt (its owner).
class SearchPrompt::Lines : public IWindow {
 public:
  Lines(SearchPrompt& prompt, const IRectangle& rect)
      : IWindow(fidClient, &prompt, &prompt, rect), m_prompt(prompt) {}

 protected:
  bool defaultProcedure(IEvent& event) override {
    if (IMouseClickEvent::isClickEvent(event.eventId())) return clicked(IMouseClickEvent(event));
    if (event.eventId() != wmPaint) return IWindow::defaultProcedure(event);
    IGraphicContext& gc = IPaintEvent(event).graphicContext();
    const ISize size = gc.size();
    gc.setFillColor(IColor::white).fillRectangle(IRectangle(IPoint(), size));
    gc.setFont(font());
    gc.setPenColor(IColor::black)
        .drawString(("Suche: " + m_prompt.m_text + "_").c_str(), IPoint(8, baseline(size, 0)));
    gc.setPenColor(IColor::darkGray).drawString(m_prompt.noteText().c_str(), IPoint(8, baseline(size, 1)));
    for (std::size_t i = 0; i < m_prompt.m_matches.size(); ++i) {
      const long line = static_cast<long>(i) + 2;
      if (i == m_prompt.m_chosen) {
        // The bar starts 5 pixels below the text's y, which leaves room for descenders.
        gc.setFillColor(IColor::darkBlue)
            .fillRectangle(IRectangle(IPoint(0, baseline(size, line) - 5), ISize(size.width(), lineStep)));
        gc.setPenColor(IColor::white);
      } else {
        gc.setPenColor(IColor::black);
      }
      gc.drawString(m_prompt.matchText(m_prompt.m_matches[i]).c_str(), IPoint(8, baseline(size, line)));
    }
    return true;
  }

 private:
  // The y of a line's text (the origin is at the bottom).
  static long baseline(const ISize& size, long line) { return size.height() - (line + 1) * lineStep; }

  bool clicked(const IMouseClickEvent& click) {
    if (click.mouseButton() != IMouseClickEvent::button1) return false;
    const bool single = click.mouseAction() == IMouseClickEvent::click;
    if (!single && click.mouseAction() != IMouseClickEvent::doubleClick) return false;
    const long fromTop = size().height() - click.mousePosition().y();
    // Lines are counted from the top while y grows upwards. A click 65 pixels from the top gives
    // 65 / 20 - 2 = 1, the second match; one on the first two lines gives a negative index.
    const long index = fromTop / lineStep - 2;
    if (index < 0 || index >= static_cast<long>(m_prompt.m_matches.size())) return true;
    m_prompt.m_chosen = static_cast<std::size_t>(index);
    refresh();
    // This comes last because opening closes the prompt; nothing of it may be used afterwards.
    if (!single) m_prompt.choose(Choice::open);
    return true;
  }

  SearchPrompt& m_prompt;
};

SearchPrompt::SearchPrompt(IWindow* over, QuoteStore& store, std::vector<long> loading, Chosen chosen)
    : IFrameWindow(0, nullptr, over, centredOver(over, ISize(promptWidth, promptHeight)),
                   titleBar | systemMenu | border, "Instrument suchen"),
      m_store(store),
      m_loading(std::move(loading)),
      m_chosenCallback(std::move(chosen)),
      m_lines(std::make_unique<Lines>(*this, IRectangle(IPoint(), ISize(promptWidth, promptHeight)))) {
  setAutoDeleteObject();
  // Observing starts before the first index is built, so rows arriving during the build still post
  // another one. m_lines must exist by now, since rebuild() repaints it.
  m_store.addObserver(this);
  rebuild();
  // The frame was made with the client's size; it is enlarged here so that title bar and border
  // don't take room from the lines.
  moveSizeTo(frameRectFor(IRectangle(position(), ISize(promptWidth, promptHeight))));
  setClient(m_lines.get());
  show();
  m_lines->setFocus();
}

SearchPrompt::~SearchPrompt() { m_store.removeObserver(this); }

void SearchPrompt::rowsChanged(long hapl, long) {
  {
    std::lock_guard<std::mutex> lock(m_answeredMutex);
    // The venue is noted whatever its row count, so one that answers with no rows stops counting
    // as loading.
    m_answered.insert(hapl);
  }
  // Only the call that turns the flag from false to true posts, so a burst of notices costs one
  // rebuild.
  if (!m_rebuildPosted.exchange(true)) postEvent(searchRowsEvent);
}

void SearchPrompt::rebuild() {
  // Cleared before the store is read: rows that come during the read then post a new rebuild.
  // Cleared afterwards, their notice would be lost.
  m_rebuildPosted = false;
  m_search = InstrumentSearch::fromStore(m_store);
  // The old matches point to entries found through the replaced index, so they must be searched
  // again before anything draws or chooses them.
  research();
}

void SearchPrompt::research() {
  m_matches = m_search.find(m_text, shownMatches);
  // With no matches, 0 is out of range too; choose() checks for that.
  m_chosen = 0;
  m_lines->refresh();
}

void SearchPrompt::type(const std::string& text) {
  m_text += text;
  research();
}

long SearchPrompt::loadingCount() const {
  std::lock_guard<std::mutex> lock(m_answeredMutex);
  // A venue is waited for while it has neither rows nor an answer. Of 12 venues, with 9 filled and
  // 1 answered empty, 2 remain.
  return std::count_if(m_loading.begin(), m_loading.end(),
                       [this](long hapl) { return m_store.rows(hapl) == 0 && m_answered.count(hapl) == 0; });
}

std::string SearchPrompt::noteText() const {
  const long waiting = loadingCount();
  const std::string searched = std::to_string(m_search.size()) + " Instrumente";
  if (waiting == 0) return searched + " durchsucht";
  return searched + " durchsucht, lädt noch " + std::to_string(waiting) + " von " +
         std::to_string(m_loading.size()) + " Börsen ...";
}

std::string SearchPrompt::matchText(const SearchMatch& match) const {
  const SearchEntry& entry = *match.entry;
  // The fixed widths line the columns up in a font of equal character widths. Prices are read from
  // the store at each call, but a price change alone causes no repaint, as quoteChanged() does
  // nothing.
  return fitted(entry.symbol, 8) + " " + fitted(entry.name, 32) + " " +
         fitted(m_store.text(entry.hapl, entry.row, dcVenue).c_str(), 8) + " " +
         fitted(m_store.text(entry.hapl, entry.row, kvLast).c_str(), 10) + " " +
         m_store.text(entry.hapl, entry.row, dcChangePercent).c_str();
}

void SearchPrompt::choose(Choice choice) {
  if (m_chosen >= m_matches.size()) return;
  // Copied, because the match points to an entry that may go away with the prompt. From close()
  // on, only locals are used.
  const SearchEntry entry = *m_matches[m_chosen].entry;
  Chosen callback = m_chosenCallback;  // the callback may close the prompt
  if (choice == Choice::open) close();
  if (callback) callback(entry, choice);
}

bool SearchPrompt::defaultProcedure(IEvent& event) {
  if (event.eventId() == searchRowsEvent) {
    rebuild();
    return true;
  }
  if (event.eventId() != wmChar) return IFrameWindow::defaultProcedure(event);
  IKeyboardEvent key(event);
  // Releases are passed over, so a key acts once for each press.
  if (key.isUpTransition()) return false;
  switch (key.key()) {
    case IKeyboardEvent::enter:
      choose(key.isCtrlDown() ? Choice::addToWatchList : Choice::open);
      return true;
    case IKeyboardEvent::escape:
      close();
      return true;
    case IKeyboardEvent::up:
      if (m_chosen > 0) {
        --m_chosen;
        m_lines->refresh();
      }
      return true;
    case IKeyboardEvent::down:
      // Written as an addition because size() - 1 would wrap around when there are no matches.
      if (m_chosen + 1 < m_matches.size()) {
        ++m_chosen;
        m_lines->refresh();
      }
      return true;
    case IKeyboardEvent::backspace:
      dropLastCharacter(m_text);
      research();
      return true;
    default:
      // Ctrl combinations and control codes below 0x20 go to the frame instead of into the search
      // text.
      if (!key.isCharacter() || key.isCtrlDown() || key.key() < 0x20)
        return IFrameWindow::defaultProcedure(event);
      appendUtf8(m_text, key.key());
      research();
      return true;
  }
}
