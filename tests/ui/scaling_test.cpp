// SPDX-License-Identifier: GPL-3.0-or-later
// The windows on screens other than 96 dpi: run with --screen=double (Qt scales everything by
// two) and --screen=dense (a 144-dpi screen that Qt leaves unscaled). The layout is in pixels, so
// the texts must be too: at twice the pixels everything doubles together, and on the unscaled
// screen nothing grows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QScreen>
#include <cstring>

#include "files_fixture.h"
#include "ui/look.h"
#include "ui/notice_windows.h"

namespace tb::testing {
namespace {

double Ratio() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }

// The control's caption as drawn, and the colour it is drawn in.
QString CaptionOf(const QWidget* control) {
  if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  return {};
}

QColor InkOf(const QWidget* control) {
  const QPalette::ColorRole role =
      qobject_cast<const QPushButton*>(control) ? QPalette::ButtonText : QPalette::WindowText;
  return control->palette().color(control->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                  role);
}

bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
             std::abs(a.blue() - b.blue()) <
         90;
}

// Where the picture holds the ink colour.
QRect InkBox(const QImage& image, QColor ink) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (Near(image.pixelColor(x, y), ink)) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

// The caption drawn alone in the control's font, with room to spare: its whole ink.
QRect FreeCaptionInk(const QWidget* control) {
  const QString caption = CaptionOf(control);
  const int flags = qobject_cast<const QAbstractButton*>(control) ? Qt::TextShowMnemonic : 0;
  const QFontMetrics metrics(control->font(), control);
  const QSize room = metrics.size(flags, caption) + QSize(40, 40);
  QImage image(room * Ratio(), QImage::Format_RGB32);
  image.setDevicePixelRatio(Ratio());
  image.fill(Qt::white);
  {
    QPainter p(&image);
    p.setFont(control->font());
    p.setPen(Qt::black);
    p.drawText(QRect(QPoint(0, 0), room), Qt::AlignCenter | flags, caption);
  }
  return InkBox(image, Qt::black);
}

// The caption is drawn whole: its ink is as wide and as tall as when drawn alone, and stays off
// the control's edges.
void ExpectWholeCaption(QWidget* control) {
  const std::string name = control->objectName().toStdString();
  const QImage image = control->grab().toImage();
  ASSERT_EQ(image.size(), control->size() * Ratio()) << name;
  const QRect box = InkBox(image, InkOf(control));
  ASSERT_FALSE(box.isEmpty()) << name;
  EXPECT_GT(box.left(), 0) << name;
  EXPECT_GT(box.top(), 0) << name;
  EXPECT_LT(box.right(), image.width() - 1) << name;
  EXPECT_LT(box.bottom(), image.height() - 1) << name;
  const QRect free = FreeCaptionInk(control);
  EXPECT_GE(box.width(), free.width() - 2) << name << ": part of the caption is cut off";
  EXPECT_GE(box.height(), free.height() - 2) << name << ": part of the caption is cut off";
}

class Scaled : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartOn(h, {}));
    h.window->show();
  }
  Harness h;
};

TEST_F(Scaled, TheWindowKeepsItsPixelGeometryTimesTheRatio) {
  MainWindow& w = *h.window;
  EXPECT_EQ(w.size(), QSize(887, 671));
  EXPECT_EQ(h.Find("l(40)")->geometry(), QRect(296, 296, 65, 65));
  const QImage shot = w.grab().toImage();
  ASSERT_EQ(shot.size(), QSize(887, 671) * Ratio());
  // Along the row through cell 9's middle: grey, the left frame line (x 2..6), cell 9 from x 8.
  const int r = static_cast<int>(Ratio());
  const int y = (Px(1200) + 30) * r;
  const auto at = [&](int x) { return shot.pixelColor(x * r, y); };
  EXPECT_EQ(at(1), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(at(2), QColor(Qt::black));
  EXPECT_EQ(at(6), QColor(Qt::black));
  EXPECT_EQ(at(7), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(at(8), QColor(Qt::white));
  EXPECT_EQ(shot.pixelColor(8 * r - 1, y), QColor(0xC0, 0xC0, 0xC0));
}

// Each font at the pixel size its points give at 96 dpi, whatever the screen.
TEST_F(Scaled, FontsKeepTheirPixelSizes) {
  struct Row {
    const char* name;
    int pixels;
  };
  const Row rows[] = {{"frmMain", 13}, {"Command6", 13},  {"lblTimer", 16},
                      {"l(0)", 64},    {"lblM(0)", 10},   {"cmdNum(0)", 19},
                      {"lblMndi", 29}, {"lblOption", 13}, {"Label1", 29}};
  for (const Row& row : rows) {
    QWidget* control = row.name == std::string("frmMain") ? h.window.get() : h.Find(row.name);
    ASSERT_NE(control, nullptr) << row.name;
    EXPECT_EQ(QFontInfo(control->font()).pixelSize(), row.pixels) << row.name;
  }
  SplashWindow splash;
  EXPECT_EQ(QFontInfo(splash.lblTitle->font()).pixelSize(), 48);
  EXPECT_EQ(QFontInfo(splash.lblMessage->font()).pixelSize(), 16);
}

TEST_F(Scaled, NoCaptionOfTheCommandColumnIsCut) {
  // Enabled, so that their captions are in the text colour.
  for (QAbstractButton* control : h.Find("Frame4")->findChildren<QAbstractButton*>()) {
    control->setEnabled(true);
    ExpectWholeCaption(control);
  }
}

TEST_F(Scaled, NoCaptionOfThePanelsIsCut) {
  Click(Ctl<QPushButton>(h.window, "Command14"));
  ASSERT_EQ(h.state.IsOptionsOpen, 1);
  auto* options = h.Find("Frame1");
  for (QAbstractButton* control : options->findChildren<QAbstractButton*>()) {
    ExpectWholeCaption(control);
  }
  for (QLabel* control : options->findChildren<QLabel*>()) ExpectWholeCaption(control);
  Click(Ctl<QPushButton>(h.window, "Command13"));
  // The pad, opened on a cell.
  QTest::mouseClick(h.Find("l(0)"), Qt::LeftButton, {}, QPoint(30, 20));
  ASSERT_EQ(h.state.IsPadOpen, 1);
  for (QAbstractButton* key : h.Find("Frame3")->findChildren<QAbstractButton*>()) {
    if (key->isEnabled()) ExpectWholeCaption(key);
  }
  h.Find<QPushButton>("cmdNum(11)")->click();
  // The progress panel, looked at while a generation runs.
  bool seen = false;
  h.yield.onYield = [&] {
    auto* label = h.Find<QLabel>("lblMndi");
    if (seen || h.Find("Frame2")->x() != 0 || label->text().isEmpty()) return;
    seen = true;
    ExpectWholeCaption(h.Find("Command15"));
    ExpectWholeCaption(label);
  };
  Click(Ctl<QPushButton>(h.window, "Command12"));
  h.yield.onYield = nullptr;
  EXPECT_TRUE(seen);
}

TEST(ScaledNotices, NoCaptionIsCut) {
  SplashWindow splash;
  splash.lblTitle->setObjectName(QStringLiteral("lblTitle"));
  splash.lblMessage->setObjectName(QStringLiteral("lblMessage"));
  ExpectWholeCaption(splash.lblTitle);
  ExpectWholeCaption(splash.lblMessage);
}

}  // namespace
}  // namespace tb::testing

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screen=double") == 0) qputenv("QT_SCALE_FACTOR", "2");
    if (std::strcmp(argv[i], "--screen=dense") == 0) {
      qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
      qputenv("QT_FONT_DPI", "144");
    }
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  tb::UseLayoutDpi();
  QApplication app(argc, argv);
  tb::UseProgramLook(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
