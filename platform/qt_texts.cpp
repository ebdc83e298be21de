// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt_texts.h"

#include <QLibraryInfo>
#include <QLocale>

namespace tb {

// Loads Qt's own Japanese catalogue from Qt's translations folder and installs it.
std::unique_ptr<QTranslator> InstallJapaneseQtTexts(QCoreApplication& app) {
  auto texts = std::make_unique<QTranslator>();
  if (!texts->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                   QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return nullptr;
  }
  // The application does not take ownership; destroying the returned translator removes the texts
  // again.
  app.installTranslator(texts.get());
  return texts;
}

}  // namespace tb
