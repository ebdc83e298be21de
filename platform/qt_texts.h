// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own texts are Japanese whatever the locale; Qt's texts (message-box buttons, the
// file dialogs) follow when Qt's Japanese translation is installed.
#include <QCoreApplication>
#include <QTranslator>
#include <memory>

namespace tb {

// Installs Qt's Japanese texts into `app` and returns them (they must outlive their use); null
// when the translation is not on this machine, and Qt keeps its English texts.
std::unique_ptr<QTranslator> InstallJapaneseQtTexts(QCoreApplication& app);

}  // namespace tb
