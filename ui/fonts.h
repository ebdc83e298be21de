// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's fonts: the two Japanese faces its windows name, and the faces Linux has for them.
#include <QFont>

namespace tb {

enum class Face {
  Proportional,  // "ＭＳ Ｐゴシック", the windows' own face
  Fixed,         // "ＭＳ ゴシック", the splash window's message
};

// Pixels of a font the layout gives in points: as many as at 96 dots per inch, rounded to the
// nearest. The layout is in pixels, and Qt's high-DPI scaling scales both alike; a font in points
// would grow on its own on a screen of another DPI and clip its text.
constexpr int FontPixels(double points) {
  const double pixels = points * 96 / 72;
  return static_cast<int>(pixels >= 0 ? pixels + 0.5 : pixels - 0.5);
}

// The face at the size the layout gives in points, set in pixels.
QFont JapaneseFont(double points, bool bold, Face face = Face::Proportional, bool italic = false);

// Qt's own sizes too (the style's check-box marks, the fonts of message boxes) as at 96 dots per
// inch, so that on a screen Qt does not scale they keep to the layout. Runs before the
// QApplication is made.
void UseLayoutDpi();

// The Japanese faces are not on Linux; maps each to one of the same kind that is. Runs once,
// before the first window is built.
void SubstituteJapaneseFonts();

}  // namespace tb
