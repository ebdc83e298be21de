#include "ui/board_widgets.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/main_window.h"

namespace tb {

CellLabel::CellLabel(MainWindow& window, int cell, QWidget* parent)
    : QWidget(parent), window_(window), cell_(cell) {
  setObjectName(QStringLiteral("l(%1)").arg(cell));
  setMouseTracking(true);
  QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
  f.setPointSizeF(48);
  f.setBold(true);
  setFont(f);
}

void CellLabel::paintEvent(QPaintEvent*) {
  const Cell& c = window_.board()[cell_];
  QPainter p(this);
  p.fillRect(rect(), c.Fixed ? QColor(0xFF, 0xFF, 0xC0) : QColor(0xFF, 0xFF, 0xFF));
  if (c.Digit == 0) return;
  const Colour colour =
      c.DigitColour == kWindowTextColour ? window_.WindowTextColour() : c.DigitColour;
  p.setPen(QColor::fromRgb(colour & 0xFFFFFFu));
  p.setFont(font());
  p.drawText(rect(), Qt::AlignCenter, QString(QChar('0' + c.Digit)));
}

void CellLabel::mouseMoveEvent(QMouseEvent*) { window_.HoverStep(cell_); }
void CellLabel::mousePressEvent(QMouseEvent* event) { event->accept(); }
void CellLabel::mouseReleaseEvent(QMouseEvent* event) {
  window_.CellClick(cell_, event->button() == Qt::RightButton);
}

MemoStrip::MemoStrip(MainWindow& window, int cell, QWidget* parent)
    : QLabel(parent), window_(window), cell_(cell) {
  setObjectName(QStringLiteral("lblM(%1)").arg(cell));
  setMouseTracking(true);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xFF, 0xE0, 0xC0));
  setPalette(pal);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
  f.setPointSizeF(9);
  f.setBold(true);
  setFont(f);
  setTextFormat(Qt::PlainText);
  setContentsMargins(0, 0, 0, 0);
}

// A disabled strip counts as the window background.
void MemoStrip::mouseMoveEvent(QMouseEvent*) {
  if (!window_.board()[cell_].MemoEnabled) window_.OnBackgroundMove();
}
void MemoStrip::mousePressEvent(QMouseEvent* event) { event->accept(); }
void MemoStrip::mouseReleaseEvent(QMouseEvent* event) {
  if (!window_.board()[cell_].MemoEnabled) {
    window_.OnBackgroundClick();
    return;
  }
  window_.MemoStripClick(cell_, event->button() == Qt::RightButton);
}

CellOverlay::CellOverlay(MainWindow& window, int cell, QWidget* parent)
    : QWidget(parent), window_(window), cell_(cell) {
  setObjectName(QStringLiteral("lbl1(%1)").arg(cell));
  setMouseTracking(true);
  setAttribute(Qt::WA_NoSystemBackground);
}

void CellOverlay::mouseMoveEvent(QMouseEvent*) { window_.OverlayMove(cell_); }
void CellOverlay::mousePressEvent(QMouseEvent* event) { event->accept(); }
void CellOverlay::mouseReleaseEvent(QMouseEvent*) { window_.OverlayClick(cell_); }

}  // namespace tb
