// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard play: the window's keys, mapped to the model's actions.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

#include "play/keys.h"
#include "ui/main_window.h"

namespace tb {
namespace {

// Shift+digit of the main row reports the symbol the layout puts there; the key's place still
// tells the digit. X11 and Wayland number the row's keys 1..9 as 10..18.
constexpr quint32 kFirstDigitScanCode = 10;
constexpr quint32 kLastDigitScanCode = 18;

Keystroke KeystrokeOf(const QKeyEvent& event) {
  Keystroke k;
  const Qt::KeyboardModifiers m = event.modifiers();
  k.shift = m.testFlag(Qt::ShiftModifier);
  k.ctrl = m.testFlag(Qt::ControlModifier);
  k.alt = m.testFlag(Qt::AltModifier) || m.testFlag(Qt::MetaModifier);
  k.keypad = m.testFlag(Qt::KeypadModifier);
  const int key = event.key();
  if (key >= Qt::Key_1 && key <= Qt::Key_9) {
    k.key = Key::Digit;
    k.digit = key - Qt::Key_0;
    return k;
  }
  switch (key) {
    case Qt::Key_Left:
      k.key = Key::Left;
      return k;
    case Qt::Key_Right:
      k.key = Key::Right;
      return k;
    case Qt::Key_Up:
      k.key = Key::Up;
      return k;
    case Qt::Key_Down:
      k.key = Key::Down;
      return k;
    case Qt::Key_Home:
      k.key = Key::Home;
      return k;
    case Qt::Key_End:
      k.key = Key::End;
      return k;
    case Qt::Key_PageUp:
      k.key = Key::PageUp;
      return k;
    case Qt::Key_PageDown:
      k.key = Key::PageDown;
      return k;
    case Qt::Key_Clear:
      k.key = Key::Clear;
      return k;
    case Qt::Key_Delete:
      k.key = Key::Delete;
      return k;
    case Qt::Key_Backspace:
      k.key = Key::BackSpace;
      return k;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      k.key = Key::Enter;
      return k;
    case Qt::Key_Space:
      k.key = Key::Space;
      return k;
    case Qt::Key_Escape:
      k.key = Key::Escape;
      return k;
    case Qt::Key_M:
      k.key = Key::M;
      return k;
    case Qt::Key_Y:
      k.key = Key::Y;
      return k;
    case Qt::Key_Z:
      k.key = Key::Z;
      return k;
    default:
      break;
  }
  const quint32 scanCode = event.nativeScanCode();
  if (k.shift && !k.keypad && scanCode >= kFirstDigitScanCode && scanCode <= kLastDigitScanCode) {
    k.key = Key::Digit;
    k.digit = static_cast<int>(scanCode - kFirstDigitScanCode) + 1;
  }
  return k;
}

// Sees the key presses of the window and of every control in it before the focused control
// does, so that a focused button does not take Space or the arrows for itself.
class KeyFilter final : public QObject {
 public:
  KeyFilter(MainWindow& window) : QObject(&window), window_(window) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    return window_.OnKeyPress(*static_cast<QKeyEvent*>(event));
  }

 private:
  MainWindow& window_;
};

}  // namespace

void MainWindow::InstallKeyFilter() {
  auto* filter = new KeyFilter(*this);
  installEventFilter(filter);
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(filter);
}

bool MainWindow::OnKeyPress(const QKeyEvent& event) {
  const KeyAction action = ActionForKey(KeystrokeOf(event), play_.MemoKeys());
  if (action.kind == KeyAction::Kind::None) return false;
  // A message box is up: its step waits for the answer, and the board with it.
  if (QApplication::activeModalWidget() != nullptr) return false;
  // The difficulty list is being typed in.
  const QWidget* focus = QApplication::focusWidget();
  if (focus != nullptr && (focus == levelList_ || levelList_->isAncestorOf(focus))) return false;
  const StepScope step(*this);
  if (!play_.OnKey(action)) return false;
  if (!finished_ && play_.CursorByKey()) ShowKeyCursor();
  return true;
}

}  // namespace tb
