// IFontDialog: the modal font dialog with a face list, a size list, OK and
// Cancel.
#include <algorithm>

#include "backend.h"
#include "controls.h"
#include "thread_loop.h"
#include "zor/gui/icanvas.h"
#include "zor/gui/ifontdialog.h"
#include "zor/gui/ipushbutton.h"

namespace zor {

using zor::gui::detail::ListBox;

// Runs a font dialog from start to end inside its constructor: it builds the lists and buttons,
// makes the window modal and turns the event loop until the dialog is done. The buttons, the close
// command, Enter and Escape all lead to dismiss, which writes the choice into the settings' font
// on OK and sets m_done, the flag the loop waits for. s_active names the running dialog for
// activeDialog.
std::atomic<IFontDialog*> IFontDialog::s_active{nullptr};

namespace {
constexpr long kWidth = 360;
constexpr long kHeight = 300;
const unsigned long kSizes[] = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36, 48};

// On a screen of 1280 by 1024 the lower left corner is (460, 362). A screen smaller than the
// dialog puts it at 0 instead of a negative position.
IRectangle centredOnScreen() {
  ISize screen = zor::gui::detail::screenSize();
  long left = std::max(0L, (screen.width() - kWidth) / 2);
  long bottom = std::max(0L, (screen.height() - kHeight) / 2);
  return IRectangle(left, bottom, left + kWidth, bottom + kHeight);
}
}  // namespace

IFontDialog::IFontDialog(IWindow* parent, IWindow* owner, Settings& settings, const Style& style)
    : IFrameWindow(0, parent == IWindow::desktopWindow() ? nullptr : parent, owner, centredOnScreen(),
                   titleBar | systemMenu | border, settings.title().c_str()),
      m_settings(settings) {
  // Without a font in the settings a default one supplies the first selection, and dismiss then
  // has nothing to write to.
  IFont current = settings.font() ? *settings.font() : IFont();
  bool monoOnly = style.contains(fixedWidthOnly) || current.isNonPropOnly();
  bool propOnly = style.contains(proportionalOnly) || current.isProportionalOnly();
  // Either filter can come from the style or from the font itself. If both hold, neither branch
  // adds a face and only the current one is offered.
  if (!propOnly) m_faces.push_back("DejaVu Sans Mono");
  if (!monoOnly) {
    m_faces.insert(m_faces.begin(), "DejaVu Sans");
    m_faces.push_back("DejaVu Serif");
  }
  std::string face = current.name().str();
  // The current face is offered even where a filter leaves it out. Otherwise the search below
  // would find no line for it, and OK would change the face unasked.
  if (std::find(m_faces.begin(), m_faces.end(), face) == m_faces.end()) m_faces.insert(m_faces.begin(), face);
  m_sizes.assign(std::begin(kSizes), std::end(kSizes));
  // An unusual size gets its own line in order, so 13 lands between 12 and 14.
  if (std::find(m_sizes.begin(), m_sizes.end(), current.pointSize()) == m_sizes.end()) {
    m_sizes.push_back(current.pointSize());
    std::sort(m_sizes.begin(), m_sizes.end());
  }

  auto* client = new ICanvas(fidClient, this, this);
  setClient(client);
  IRectangle area = client->rect();
  long listTop = area.height() - 10;
  auto* faces = new ListBox(faceListId, client, this, IRectangle(10, 50, 230, listTop));
  auto* sizes = new ListBox(sizeListId, client, this, IRectangle(240, 50, area.width() - 10, listTop));
  std::vector<std::string> sizeTexts;
  for (unsigned long size : m_sizes) sizeTexts.push_back(std::to_string(size));
  faces->setItems(m_faces);
  sizes->setItems(sizeTexts);
  // Must follow setItems, since select ignores an empty list. The searches succeed because face
  // and size were added above where they were absent.
  faces->select(std::find(m_faces.begin(), m_faces.end(), face) - m_faces.begin());
  sizes->select(std::find(m_sizes.begin(), m_sizes.end(), current.pointSize()) - m_sizes.begin());
  m_faceList = faces;
  m_sizeList = sizes;
  m_ok =
      new IPushButton(okId, client, this, IRectangle(area.width() - 180, 10, area.width() - 100, 36), "OK");
  m_cancel = new IPushButton(cancelId, client, this, IRectangle(area.width() - 90, 10, area.width() - 10, 36),
                             "Abbrechen");
  m_clientCanvas = client;

  if (auto* data = topLevelData()) loop().backend().setModal(*data, true);
  show();
  m_faceList->setFocus();
  IFontDialog* none = nullptr;
  // Claims the slot only if it is empty: a dialog opened while another runs leaves the first one
  // as the active one.
  s_active.compare_exchange_strong(none, this);
  std::shared_ptr<bool> alive = aliveToken();
  // Events are handled inside this call. The token comes first in the test, because m_done and
  // isValid may be read only while the dialog exists.
  loop().runUntil([this, alive] { return !*alive || m_done || !isValid(); });
  IFontDialog* self = this;
  // Gives the slot up only if this dialog holds it. A failed exchange overwrites its first
  // argument, so a local copy of this is passed.
  s_active.compare_exchange_strong(self, nullptr);
  if (isValid()) hide();
}

IFontDialog::~IFontDialog() {
  IFontDialog* self = this;
  s_active.compare_exchange_strong(self, nullptr);
  // The buttons and lists are children of the client canvas and go before it.
  delete m_ok;
  delete m_cancel;
  delete m_faceList;
  delete m_sizeList;
  delete m_clientCanvas;
}

IFontDialog* IFontDialog::activeDialog() { return s_active.load(); }

// Only the first call counts. OK changes just the name and size of the font, so its other
// attributes stay as they were.
void IFontDialog::dismiss(bool ok) {
  if (m_done) return;
  if (ok && m_settings.font()) {
    auto* faces = static_cast<ListBox*>(m_faceList);
    auto* sizes = static_cast<ListBox*>(m_sizeList);
    if (faces->selection() >= 0)
      m_settings.font()->setName(m_faces[static_cast<std::size_t>(faces->selection())].c_str());
    if (sizes->selection() >= 0)
      m_settings.font()->setPointSize(m_sizes[static_cast<std::size_t>(sizes->selection())]);
  }
  m_pressedOK = ok;
  m_done = true;
}

bool IFontDialog::defaultProcedure(IEvent& event) {
  switch (event.eventId()) {
    case wmCommand:
      if (event.parameter1().asUnsignedLong() == okId)
        dismiss(true);
      else if (event.parameter1().asUnsignedLong() == cancelId)
        dismiss(false);
      // Commands with other ids are taken as handled too and do not reach the frame.
      return true;
    case wmClose:
      dismiss(false);
      return true;
    case wmChar: {
      IKeyboardEvent key(event);
      if (key.key() == IKeyboardEvent::enter)
        dismiss(true);
      else if (key.key() == IKeyboardEvent::escape)
        dismiss(false);
      else if (key.key() == IKeyboardEvent::tab)
        (m_faceList->hasFocus() ? m_sizeList : m_faceList)->setFocus();
      else
        return false;
      // Both lists are repainted because ListBox draws its frame darker while it has the focus.
      m_faceList->refresh();
      m_sizeList->refresh();
      return true;
    }
    default:
      return IFrameWindow::defaultProcedure(event);
  }
}

}  // namespace zor
