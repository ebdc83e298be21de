#pragma once
// The program's fonts: the two Japanese faces its windows name, and the faces Linux has for them.
#include <QFont>

namespace tb {

enum class Face {
  Proportional,  // "ＭＳ Ｐゴシック", the windows' own face
  Fixed,         // "ＭＳ ゴシック", the splash window's message
};

// The face at the size the layout gives in points.
QFont JapaneseFont(double points, bool bold, Face face = Face::Proportional, bool italic = false);

// The Japanese faces are not on Linux; maps each to one of the same kind that is. Runs once,
// before the first window is built.
void SubstituteJapaneseFonts();

}  // namespace tb
