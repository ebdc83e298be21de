// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fonts.h"

#include <QCoreApplication>
#include <QStringList>

namespace tb {
namespace {

// Both the fonts and the substitution table take their family names from here; a name spelt
// differently in one of them would miss its substitutes.
QString FamilyOf(Face face) {
  return face == Face::Proportional ? QStringLiteral("ＭＳ Ｐゴシック")
                                    : QStringLiteral("ＭＳ ゴシック");
}

}  // namespace

QFont JapaneseFont(double points, bool bold, Face face, bool italic) {
  QFont font(FamilyOf(face));
  // Set in pixels, not points: 9 points become 12 pixels and 7.5 become 10.
  font.setPixelSize(FontPixels(points));
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

void UseLayoutDpi() { QCoreApplication::setAttribute(Qt::AA_Use96Dpi); }

void SubstituteJapaneseFonts() {
  // Qt tries the substitutes in list order, so the preferred face comes first.
  QFont::insertSubstitutions(FamilyOf(Face::Proportional),
                             {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                              QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic")});
  QFont::insertSubstitutions(FamilyOf(Face::Fixed),
                             {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP"),
                              QStringLiteral("VL Gothic")});
}

}  // namespace tb
