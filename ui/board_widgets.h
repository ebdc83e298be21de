// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three elements of every cell: the cell itself, its memo strip and its overlay.
#include <QLabel>
#include <QWidget>

#include "core/board.h"

namespace tb {

class MainWindow;

// l(i): background per Fixed, digit centred in its colour.
class CellLabel final : public QWidget {
  Q_OBJECT
 public:
  CellLabel(MainWindow& window, int cell, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  MainWindow& window_;
  int cell_;
  bool synthesiseBold_ = false;
};

// lblM(i): the peach memo strip along the bottom of the cell.
class MemoStrip final : public QLabel {
  Q_OBJECT
 public:
  MemoStrip(MainWindow& window, int cell, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  MainWindow& window_;
  int cell_;
};

// lbl1(i): transparent; lies above a fixed cell and takes its clicks.
class CellOverlay final : public QWidget {
  Q_OBJECT
 public:
  CellOverlay(MainWindow& window, int cell, QWidget* parent);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  MainWindow& window_;
  int cell_;
};

}  // namespace tb
