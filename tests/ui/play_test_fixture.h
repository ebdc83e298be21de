// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A started, shown main window and the mouse gestures of play: releases at a window point (so
// the stacking decides which element gets them), moves, and the pad's keys.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include "harness.h"
#include "platform/sounds.h"

namespace tb::testing {

inline const QColor kGreen(0x80, 0xFF, 0x80);
inline const QColor kPink(0xFF, 0xC0, 0xFF);
inline const QColor kOrange(0xFF, 0x80, 0x00);
inline const QColor kFixedYellow(0xFF, 0xFF, 0xC0);
inline const QColor kWhite(0xFF, 0xFF, 0xFF);

// Inside cell i's memo strip, in window coordinates.
inline QPoint StripPoint(int cell) {
  const int r = cell / 9, c = cell % 9;
  return QPoint(Px(240 + 1080 * c) + 20, Px(945 + 1080 * r) + 5);
}

// In the grey gap right of cell 0: the window background.
inline QPoint BackgroundPoint() { return QPoint(Px(1095) + 3, 30); }

struct PlayHarness : Harness {
  explicit PlayHarness(std::vector<MessageAnswer> answers = {}) : Harness(std::move(answers)) {
    EXPECT_TRUE(Start());
    window->show();
    w = window.get();
  }

  // The element the stacking puts at window point p (null: the window background).
  QWidget* At(QPoint p) const { return w->childAt(p); }

  // Press and release a button at window point p, delivered to what lies there.
  void ClickAt(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* target = At(p);
    if (target == nullptr) target = w;
    QTest::mouseClick(target, button, {}, target->mapFrom(w, p));
  }
  void ClickCell(int cell, Qt::MouseButton button = Qt::LeftButton) {
    ClickAt(CellPoint(cell), button);
  }
  void ClickStrip(int cell, Qt::MouseButton button = Qt::LeftButton) {
    ClickAt(StripPoint(cell), button);
  }

  // A mouse move at window point p, delivered to what lies there.
  void MoveAt(QPoint p) {
    QWidget* target = At(p);
    if (target == nullptr) target = w;
    const QPointF local = target->mapFrom(w, p);
    QMouseEvent move(QEvent::MouseMove, local, w->mapToGlobal(QPointF(p)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
  }
  void MoveOverCell(int cell, int dx = 0) { MoveAt(CellPoint(cell) + QPoint(dx, dx)); }

  QPushButton* KeyButton(int k) const { return Ctl<NumberPad>(w, "Frame3")->cmdNum[k]; }
  void Key(int k) { QTest::mouseClick(KeyButton(k), Qt::LeftButton); }
  // The mouse comes onto key k and moves over it.
  void HoverKey(int k) {
    QPushButton* key = KeyButton(k);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), key->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(key, &enter);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), key->mapToGlobal(QPointF(5, 5)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(key, &move);
  }
  // Digit d (1..9) or Del / BS as the user does it: click the cell, press the key.
  void Enter(int cell, int digit) {
    ClickCell(cell);
    Key(digit - 1);
  }
  void Memo(int cell, const std::string& digits) {
    for (char d : digits) {
      ClickCell(cell, Qt::RightButton);
      Key(d - '1');
    }
  }

  bool PadShown() const {
    return state.IsPadOpen == 1 && Ctl<NumberPad>(w, "Frame3")->isEnabled() &&
           Ctl<NumberPad>(w, "Frame3")->x() < w->width();
  }
  // The text of a control, as shown.
  static QString Caption(QWidget* control) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText();
    return {};
  }
  QString Timer() const { return Ctl<QLabel>(w, "lblTimer")->text(); }
  // The background the cell paints.
  QColor CellBackground(int cell) const {
    return Indexed<CellLabel>(w, "l(%1)", cell)->grab().toImage().pixelColor(2, 2);
  }

  MainWindow* w = nullptr;
};

}  // namespace tb::testing
