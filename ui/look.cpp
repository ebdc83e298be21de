// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/look.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <utility>

#include "ui/fonts.h"

namespace tb {
namespace {

struct RoleColours {
  QPalette::ColorRole role;
  QRgb active, disabled, inactive;  // #AARRGGBB
};

// Fusion's light colours, written out: the style hands out dark ones of its own on a desktop
// whose theme is dark.
constexpr std::array<RoleColours, 20> kLight = {{
    {QPalette::WindowText, 0xFF000000, 0xFFBEBEBE, 0xFF000000},
    {QPalette::Button, 0xFFEFEFEF, 0xFFEFEFEF, 0xFFEFEFEF},
    {QPalette::Light, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    {QPalette::Midlight, 0xFFCACACA, 0xFFCACACA, 0xFFCACACA},
    {QPalette::Dark, 0xFF9F9F9F, 0xFFBEBEBE, 0xFF9F9F9F},
    {QPalette::Mid, 0xFFB8B8B8, 0xFFB8B8B8, 0xFFB8B8B8},
    {QPalette::Text, 0xFF000000, 0xFFBEBEBE, 0xFF000000},
    {QPalette::BrightText, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    {QPalette::ButtonText, 0xFF000000, 0xFFBEBEBE, 0xFF000000},
    {QPalette::Base, 0xFFFFFFFF, 0xFFEFEFEF, 0xFFFFFFFF},
    {QPalette::Window, 0xFFEFEFEF, 0xFFEFEFEF, 0xFFEFEFEF},
    {QPalette::Shadow, 0xFF767676, 0xFFB1B1B1, 0xFF767676},
    {QPalette::Highlight, 0xFF308CC6, 0xFF919191, 0xFF308CC6},
    {QPalette::HighlightedText, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    {QPalette::Link, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF},
    {QPalette::LinkVisited, 0xFFFF00FF, 0xFFFF00FF, 0xFFFF00FF},
    {QPalette::AlternateBase, 0xFFF7F7F7, 0xFFF7F7F7, 0xFFF7F7F7},
    {QPalette::ToolTipBase, 0xFFFFFFDC, 0xFFFFFFDC, 0xFFFFFFDC},
    {QPalette::ToolTipText, 0xFF000000, 0xFF000000, 0xFF000000},
    {QPalette::PlaceholderText, 0x80000000, 0x80000000, 0x80000000},
}};

// The classes a platform theme may give palettes of their own, which the application's palette
// does not replace.
constexpr std::array<const char*, 16> kThemedClasses = {
    "QToolButton",      "QAbstractButton", "QCheckBox",
    "QRadioButton",     "QHeaderView",     "QAbstractItemView",
    "QMessageBoxLabel", "QTabBar",         "QLabel",
    "QGroupBox",        "QMenu",           "QMenuBar",
    "QTextEdit",        "QTextControl",    "QLineEdit",
    "QComboBox",
};

}  // namespace

QPalette ProgramPalette() {
  // Set, not inherited: a colour left unset would be taken from the desktop's palette.
  QPalette palette;
  for (const RoleColours& c : kLight) {
    palette.setColor(QPalette::Active, c.role, QColor::fromRgba(c.active));
    palette.setColor(QPalette::Disabled, c.role, QColor::fromRgba(c.disabled));
    palette.setColor(QPalette::Inactive, c.role, QColor::fromRgba(c.inactive));
  }
  for (int g = 0; g < QPalette::NColorGroups; ++g) {
    const auto group = static_cast<QPalette::ColorGroup>(g);
    palette.setColor(group, QPalette::NoRole, palette.color(group, QPalette::NoRole));
  }
  return palette;
}

namespace {

constexpr std::array<int, 7> kIconSizes = {16, 24, 32, 48, 64, 128, 256};

// Reads each size's picture when it is asked for and keeps none: the window system takes a copy
// of every size once, and a QIcon built of files would hold all of them (360 KB) for as long as
// the program runs, once for the application and once for the window.
class ProgramIconEngine : public QIconEngine {
 public:
  QIconEngine* clone() const override { return new ProgramIconEngine; }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (const int size : kIconSizes) sizes.append(QSize(size, size));
    return sizes;
  }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = std::min(size.width(), size.height());
    return QSize(side, side).boundedTo(QSize(kIconSizes.back(), kIconSizes.back()));
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    const QSize wanted = actualSize(size, mode, state);
    // The smallest drawn size that is not smaller than the one asked for, scaled down to it.
    int from = kIconSizes.back();
    for (const int drawn : kIconSizes) {
      if (drawn >= wanted.width()) {
        from = drawn;
        break;
      }
    }
    // Through QImage: a QPixmap read from a file would be kept in the pixmap cache.
    QImage picture(QStringLiteral(":/icons/tessera_board_%1.png").arg(from), "PNG");
    if (!picture.isNull() && picture.size() != wanted) {
      picture = picture.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return QPixmap::fromImage(std::move(picture));
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }
};

}  // namespace

QIcon ProgramIcon() { return QIcon(new ProgramIconEngine); }

void UseProgramLook(QApplication& app) {
  SubstituteJapaneseFonts();
  app.setStyleSheet(QString());
  // The file dialogs are Qt's own, in the program's look, rather than the desktop's.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  // A new style brings its own palette; the program's is set after it.
  QApplication::setStyle(QStringLiteral("Fusion"));
  const QPalette palette = ProgramPalette();
  QApplication::setPalette(palette);
  for (const char* name : kThemedClasses) QApplication::setPalette(palette, name);
  QToolTip::setPalette(palette);
  QApplication::setWindowIcon(ProgramIcon());
}

}  // namespace tb
