// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/look.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include "ui/fonts.h"

namespace tb {

QPalette ProgramPalette() {
  QPalette palette;
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
    palette = fusion->standardPalette();
    delete fusion;
  }
  // Set, not inherited: a colour left unset would be taken from the desktop's palette.
  for (int g = 0; g < QPalette::NColorGroups; ++g) {
    const auto group = static_cast<QPalette::ColorGroup>(g);
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
      const auto role = static_cast<QPalette::ColorRole>(r);
      palette.setColor(group, role, palette.color(group, role));
    }
  }
  return palette;
}

void UseProgramLook(QApplication& app) {
  SubstituteJapaneseFonts();
  app.setStyleSheet(QString());
  // A new style brings its own palette; the program's is set after it.
  QApplication::setStyle(QStringLiteral("Fusion"));
  QApplication::setPalette(ProgramPalette());
}

}  // namespace tb
