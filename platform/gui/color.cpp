// IColor: the named colours of the system palette.
#include "zor/gui/icolor.h"

namespace zor {

namespace {
struct Rgb {
  unsigned char r, g, b;
};
// Indexed by IColor::Color.
constexpr Rgb kPalette[] = {{255, 255, 255}, {0, 0, 0},     {0, 0, 255},   {255, 0, 0},
                            {255, 0, 255},   {0, 255, 0},   {0, 255, 255}, {255, 255, 0},
                            {128, 128, 128}, {0, 0, 128},   {128, 0, 0},   {128, 0, 128},
                            {0, 128, 0},     {0, 128, 128}, {128, 128, 0}, {204, 204, 204}};
}  // namespace

IColor::IColor(Color color) {
  const Rgb& rgb = kPalette[static_cast<int>(color)];
  m_red = rgb.r;
  m_green = rgb.g;
  m_blue = rgb.b;
}

}  // namespace zor
