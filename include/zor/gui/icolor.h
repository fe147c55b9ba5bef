/// @file
/// IColor: an RGB colour with the platform's named colours (black, white,
/// pale grey and the others of the system palette). Value type; any thread.
#pragma once

namespace zor {

class IColor {
 public:
  enum Color {
    white,
    black,
    blue,
    red,
    pink,
    green,
    cyan,
    yellow,
    darkGray,
    darkBlue,
    darkRed,
    darkPink,
    darkGreen,
    darkCyan,
    brown,
    paleGray
  };
  IColor(Color color);  // NOLINT: implicit, as the platform's class
  IColor(unsigned char redMix, unsigned char greenMix, unsigned char blueMix)
      : m_red(redMix), m_green(greenMix), m_blue(blueMix) {}

  unsigned char redMix() const { return m_red; }
  unsigned char greenMix() const { return m_green; }
  unsigned char blueMix() const { return m_blue; }
  /// 0xRRGGBB.
  unsigned long asRGBLong() const {
    return (static_cast<unsigned long>(m_red) << 16) | (static_cast<unsigned long>(m_green) << 8) | m_blue;
  }
  friend bool operator==(const IColor& a, const IColor& b) { return a.asRGBLong() == b.asRGBLong(); }
  friend bool operator!=(const IColor& a, const IColor& b) { return !(a == b); }

 private:
  unsigned char m_red = 0;
  unsigned char m_green = 0;
  unsigned char m_blue = 0;
};

}  // namespace zor

#ifndef ZOR_NO_GLOBAL_NAMES
using zor::IColor;
#endif
