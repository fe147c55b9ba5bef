/// @file
/// IFontDialog: the modal font dialog. It lists faces and sizes, with OK and
/// Cancel. The constructor shows the dialog and runs the calling thread's
/// event loop until the user closes it; pressedOK() then tells how, and on OK
/// the font of the settings holds the choice (face and size; the emphasis and
/// restrictions of the font passed in are kept).
///
/// Keys: Up/Down/Home/End move in the list that has the focus (the face list
/// at first), Tab switches lists, Enter is OK, Escape is Cancel. Tests and
/// scripts drive the dialog with the synthesised input of zor/gui_testing.h
/// from another thread, finding it through activeDialog() and its parts.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "zor/gui/iframewindow.h"

namespace zor {

/// Style bits of the font dialog (IFontDialog::Style).
class IFontDialogStyle {
 public:
  constexpr explicit IFontDialogStyle(unsigned long bits = 0) : m_bits(bits) {}
  constexpr unsigned long asUnsignedLong() const { return m_bits; }
  constexpr IFontDialogStyle operator|(const IFontDialogStyle& other) const {
    return IFontDialogStyle(m_bits | other.m_bits);
  }
  constexpr bool contains(const IFontDialogStyle& other) const {
    return (m_bits & other.m_bits) == other.m_bits;
  }

 private:
  unsigned long m_bits;
};

class IFontDialog : public IFrameWindow {
 public:
  using Style = IFontDialogStyle;
  static constexpr Style fixedWidthOnly = Style(0x01);    ///< only monospaced faces
  static constexpr Style proportionalOnly = Style(0x02);  ///< only proportional faces
  static constexpr Style bitmapOnly = Style(0x04);
  static constexpr Style vectorOnly = Style(0x08);
  static Style defaultStyle() { return Style(0); }

  class Settings {
   public:
    explicit Settings(IFont* font = nullptr) : m_font(font) {}
    Settings& setTitle(const char* title) {
      m_title = title ? title : "";
      return *this;
    }
    Settings& setFont(IFont* font) {
      m_font = font;
      return *this;
    }
    const std::string& title() const { return m_title; }
    IFont* font() const { return m_font; }

   private:
    IFont* m_font;
    std::string m_title = "Font";
  };

  enum { faceListId = 100, sizeListId = 101, okId = 1, cancelId = 2 };

  IFontDialog(IWindow* parent, IWindow* owner, Settings& settings, const Style& style = defaultStyle());
  ~IFontDialog() override;

  bool pressedOK() const { return m_pressedOK; }
  /// The dialog being shown modally on any thread, or null.
  static IFontDialog* activeDialog();
  IWindow* faceList() const { return m_faceList; }
  IWindow* sizeList() const { return m_sizeList; }
  IWindow* okButton() const { return m_ok; }
  IWindow* cancelButton() const { return m_cancel; }
  /// The faces and sizes offered.
  const std::vector<std::string>& faces() const { return m_faces; }
  const std::vector<unsigned long>& sizes() const { return m_sizes; }

  /// Layer internals: ends the dialog.
  void dismiss(bool ok);

 protected:
  bool defaultProcedure(IEvent& event) override;

 private:
  Settings& m_settings;
  std::vector<std::string> m_faces;
  std::vector<unsigned long> m_sizes;
  IWindow* m_faceList = nullptr;
  IWindow* m_sizeList = nullptr;
  IWindow* m_ok = nullptr;
  IWindow* m_cancel = nullptr;
  IWindow* m_clientCanvas = nullptr;
  bool m_pressedOK = false;
  bool m_done = false;
  static std::atomic<IFontDialog*> s_active;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IFontDialog;
using zor::IFontDialogStyle;
#endif
