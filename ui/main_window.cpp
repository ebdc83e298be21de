#include "ui/main_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "core/board_ops.h"
#include "ui/board_widgets.h"
#include "ui/panels.h"

namespace tb {

std::string TextOf(const QWidget* control) {
  if (auto* button = qobject_cast<const QAbstractButton*>(control)) {
    return button->text().toStdString();
  }
  if (auto* label = qobject_cast<const QLabel*>(control)) return label->text().toStdString();
  if (auto* combo = qobject_cast<const QComboBox*>(control)) {
    return combo->currentText().toStdString();
  }
  return {};
}

MainWindow::MainWindow(AppState& state, Board& board, Services& services)
    : state_(state),
      board_(board),
      services_(services),
      play_(state, board, services.yield, services.messages) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("tessera_board"));
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(Px(13305), Px(10065));
  setMouseTracking(true);
  SetBackground(this, QColor(0xC0, 0xC0, 0xC0));
  setFont(JapaneseFont(9.75, false));
  BuildLayout();
  board_.SetObserver(this);
  play_.SetView(this);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

MainWindow::~MainWindow() {
  play_.SetView(nullptr);
  board_.SetObserver(nullptr);
}

void MainWindow::MoveTw(QWidget* w, int leftTw, int topTw) { w->move(Px(leftTw), Px(topTw)); }

void MainWindow::BuildLayout() {
  BuildBoard();
  BuildCommandColumn();
  Frame1 = new OptionsPanel(this);
  Frame2 = new ProgressPanel(this);
  Frame3 = new NumberPad(*this, this);
  sh = new QFrame(this);
  sh->setObjectName(QStringLiteral("sh"));
  sh->setFrameShape(QFrame::Box);
  sh->setLineWidth(2);
  sh->setStyleSheet(
      QStringLiteral("QFrame#sh { border: 2px solid #0000FF; background: transparent; }"));
  sh->setAttribute(Qt::WA_TransparentForMouseEvents);
  PlaceTw(sh, 17160, 360, 870, 870);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, [this] { TimerTick(); });
  // Stacking: the command column and the panels lie above the whole board.
  Frame4->raise();
  Frame1->raise();
  Frame2->raise();
  Frame3->raise();
  RaiseEdgeLines();

  connect(Frame2->Command15, &QPushButton::clicked, this, [this] {
    const StepScope step(*this);
    Command15Click();
  });
  connect(Frame1->Command13, &QPushButton::clicked, this, [this] {
    const StepScope step(*this);
    Command13Click();
  });
  for (QCheckBox* box : {Frame1->Check2, Frame1->Check3, Frame1->Check4, Frame1->Check5,
                         Frame1->Check6, Frame1->Check7, Frame1->Check8}) {
    connect(box, &QCheckBox::clicked, this, [this, box] {
      const StepScope step(*this);
      CheckOptionClick(box);
    });
  }
  for (int k = 0; k < 9; ++k) {
    connect(Frame1->cmdColor[k], &QPushButton::clicked, this, [this, k] { CmdColorClick(k); });
  }
}

void MainWindow::BuildBoard() {
  for (int i = 0; i < kCellCount; ++i) {
    const int r = i / 9, c = i % 9;
    l[i] = new CellLabel(*this, i, this);
    PlaceTw(l[i], 120 + 1080 * c, 120 + 1080 * r, 975, 975);
    lbl1[i] = new CellOverlay(*this, i, this);
    PlaceTw(lbl1[i], 120 + 1080 * c, 120 + 1080 * r, 975, 975);
    lblM[i] = new MemoStrip(*this, i, this);
    PlaceTw(lblM[i], 240 + 1080 * c, 945 + 1080 * r, 855, 150);
  }
  // Empty state: overlays beneath their cells, strips above (memos shown).
  for (int i = 0; i < kCellCount; ++i) {
    lbl1[i]->stackUnder(l[i]);
    lblM[i]->raise();
  }
  struct Segment {
    int index, x1, y1, x2, y2;
  };
  const Segment lines[] = {{5, 60, 60, 9780, 60},     {8, 60, 9780, 9780, 9780},
                           {7, 60, 60, 60, 9785},     {6, 9780, 60, 9780, 9780},
                           {1, 3300, 60, 3300, 9780}, {2, 6540, 60, 6540, 9780},
                           {3, 60, 3300, 9780, 3300}, {4, 60, 6540, 9780, 6540}};
  for (const Segment& s : lines) {
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line%1").arg(s.index));
    line->setFrameShape(QFrame::NoFrame);
    SetBackground(line, Qt::black);
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    // 5 pixels wide, centred on the segment.
    const int x1 = Px(s.x1), y1 = Px(s.y1), x2 = Px(s.x2), y2 = Px(s.y2);
    if (y1 == y2) {
      line->setGeometry(x1 - 2, y1 - 2, x2 - x1 + 5, 5);
    } else {
      line->setGeometry(x1 - 2, y1 - 2, 5, y2 - y1 + 5);
    }
    Line[s.index] = line;
  }
}

QPushButton* MainWindow::AddCommand(const char* name, const char* caption, int topTw,
                                    int heightTw) {
  auto* button = new QPushButton(QString::fromUtf8(caption), Frame4);
  button->setObjectName(QString::fromUtf8(name));
  PlaceTw(button, 0, topTw, 3135, heightTw);
  button->setMouseTracking(true);
  button->installEventFilter(this);
  return button;
}

void MainWindow::AddSeparator(int index, int topTw) {
  auto* line = new QFrame(Frame4);
  line->setObjectName(QStringLiteral("Line%1").arg(index));
  line->setFrameShape(QFrame::NoFrame);
  SetBackground(line, QColor(0x80, 0x80, 0x80));
  line->setAttribute(Qt::WA_TransparentForMouseEvents);
  line->setGeometry(0, Px(topTw), Px(3120), 2);
  Line[index] = line;
}

void MainWindow::BuildCommandColumn() {
  Frame4 = new QFrame(this);
  Frame4->setObjectName(QStringLiteral("Frame4"));
  Frame4->setFrameShape(QFrame::NoFrame);
  SetBackground(Frame4, QColor(0xC0, 0xC0, 0xC0));
  PlaceTw(Frame4, 9960, 0, 3135, 9495);
  Frame4->setMouseTracking(true);
  Frame4->installEventFilter(this);
  // The column's moves only close the pad; passed on, the window would take them for moves over
  // its background and drop the hover frame.
  Frame4->setAttribute(Qt::WA_NoMousePropagation);

  Command6 = AddCommand("Command6", "ファイル開く(&A)", 120, 510);
  Combo1 = new QComboBox(Frame4);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setEditable(true);
  Combo1->setInsertPolicy(QComboBox::NoInsert);
  PlaceTw(Combo1, 0, 720, 3135, 315);
  Command12 = AddCommand("Command12", "問題作成(&B)", 1080, 495);
  AddSeparator(9, 1680);
  Command8 = AddCommand("Command8", "覚え書きを隠す(&C)", 1800, 495);
  Command10 = AddCommand("Command10", "覚え書きオールリセット(&D)", 2400, 495);
  AddSeparator(10, 3000);
  Command2 = AddCommand("Command2", "固定(&E)", 3120, 495);
  Command1 = AddCommand("Command1", "オールリセット(&F)", 3720, 495);
  Command5 = AddCommand("Command5", "固定以外リセット(&G)", 4320, 495);
  AddSeparator(11, 4920);
  cmdHozon = AddCommand("cmdHozon", "簡単保存(&H)", 5040, 495);
  Command7 = AddCommand("Command7", "名前を付けて保存(&I)", 5640, 495);
  Command4 = AddCommand("Command4", "答え合わせ(&J)", 6240, 495);
  AddSeparator(12, 6840);
  Command11 = AddCommand("Command11", "タイマースタート(&K)", 6960, 495);
  Check1 = new QCheckBox(QStringLiteral("タイマーカウントしない(&L)"), Frame4);
  Check1->setObjectName(QStringLiteral("Check1"));
  PlaceTw(Check1, 0, 7560, 3135, 255);
  Check1->setMouseTracking(true);
  Check1->installEventFilter(this);
  lblTimer = new QLabel(Frame4);
  lblTimer->setObjectName(QStringLiteral("lblTimer"));
  lblTimer->setTextFormat(Qt::PlainText);
  SetBackground(lblTimer, QColor(0x40, 0x40, 0x40));
  SetTextColour(lblTimer, Qt::white);
  lblTimer->setFont(JapaneseFont(12, false));
  PlaceTw(lblTimer, 0, 7920, 3135, 255);
  lblTimer->setMouseTracking(true);
  lblTimer->installEventFilter(this);
  // Its own guarded handling only: the column behind must not get its moves and releases too.
  lblTimer->setAttribute(Qt::WA_NoMousePropagation);
  Command14 = AddCommand("Command14", "オプション(&M)", 8280, 495);
  Command3 = AddCommand("Command3", "閉じる(&N)", 8880, 495);
  controls_ = {Command6, Combo1,   Command12, Command8,  Command10, Command2,  Command1, Command5,
               cmdHozon, Command7, Command4,  Command11, Check1,    Command14, Command3};

  connect(Command1, &QPushButton::clicked, this, [this] {
    const StepScope step(*this);
    Command1Click();
  });
  connect(Command2, &QPushButton::clicked, this, [this] {
    const StepScope step(*this);
    Command2Click();
  });
  connect(Command3, &QPushButton::clicked, this, [this] {
    HideOptionsPanel();
    close();
  });
  connect(Command4, &QPushButton::clicked, this, [this] {
    const StepScope step(*this);
    Command4Click();
  });
  connect(Command5, &QPushButton::clicked, this, [this] {
    const StepScope step(*this);
    Command5Click();
  });
  connect(Command6, &QPushButton::clicked, this, [this] {
    const StepScope step(*this);
    Command6Click();
  });
  connect(Command7, &QPushButton::clicked, this, [this] {
    const StepScope step(*this);
    Command7Click();
  });
  connect(Command8, &QPushButton::clicked, this, [this] {
    const StepScope step(*this);
    Command8Click();
  });
  connect(Command10, &QPushButton::clicked, this, [this] {
    const StepScope step(*this);
    Command10Click();
  });
  connect(Command11, &QPushButton::clicked, this, [this] {
    const StepScope step(*this);
    Command11Click();
  });
  connect(Command12, &QPushButton::clicked, this, [this] {
    const StepScope step(*this);
    Command12Click();
  });
  connect(Command14, &QPushButton::clicked, this, [this] {
    const StepScope step(*this);
    Command14Click();
  });
  connect(cmdHozon, &QPushButton::clicked, this, [this] {
    const StepScope step(*this);
    CmdHozonClick();
  });
  connect(Check1, &QCheckBox::clicked, this, [this] {
    const StepScope step(*this);
    Check1Click();
  });
  connect(Combo1, &QComboBox::activated, this, [this] {
    const StepScope step(*this);
    Combo1Change();
  });
  connect(Combo1, &QComboBox::editTextChanged, this, [this] {
    const StepScope step(*this);
    if (!Combo1->signalsBlocked()) Combo1Change();
  });
  Combo1->installEventFilter(this);
}

// --- Shared window operations -------------------------------------------------------------------

void MainWindow::HideOptionsPanel() { ParkPanel(Frame1); }

void MainWindow::ParkPanel(QWidget* panel) {
  panel->move(Px(ParkedLeft), panel->y());
  panel->setEnabled(false);
}

void MainWindow::ParkHoverFrame() { sh->move(Px(ParkedLeft), sh->y()); }

void MainWindow::HideHoverFrame() { sh->setVisible(false); }

void MainWindow::ClosePad() { play_.ClosePad(); }

void MainWindow::StackStrip(int cell, bool above) {
  if (above) {
    lblM[cell]->raise();
    lblM[cell]->setVisible(true);
  } else {
    lblM[cell]->stackUnder(l[cell]);
    // Beneath its cell the strip is covered whole; hiding it keeps that true when the cell's
    // overlay is lowered too.
    lblM[cell]->setVisible(false);
  }
}

void MainWindow::RaiseEdgeLines() {
  Line[5]->raise();
  Line[6]->raise();
  // The command column and the panels stay above the board.
  Frame4->raise();
  Frame2->raise();
  Frame1->raise();
  Frame3->raise();
}

void MainWindow::RaiseHoverFrame() {
  sh->raise();
  Frame4->raise();
  Frame2->raise();
  Frame1->raise();
  Frame3->raise();
}

void MainWindow::RefreshCommands() { play_.RefreshCommands(); }

void MainWindow::ClosePadAndRefresh() {
  ClosePad();
  RefreshCommands();
  play_.EnableBoardCommands(state_.BoardNotEmpty == 1);
  state_.IsPadOpen = 0;
}

bool MainWindow::CommandPreamble() { return play_.CommandPreamble(); }

void MainWindow::ClearBoardShown() {
  ClearBoard(board_, state_, services_.yield);
  for (int i = 0; i < kCellCount; ++i) lbl1[i]->stackUnder(l[i]);
  RaiseEdgeLines();
  play_.SetBoardFixed(false);
}

void MainWindow::OnBackgroundMove() {
  HideHoverFrame();
  state_.HoverCell = 81;
  if (state_.IsPadOpen) ClosePad();
}

void MainWindow::OnBackgroundClick() {
  HideOptionsPanel();
  StopSounds();
  if (state_.IsPadOpen) ClosePad();
}

void MainWindow::OnColumnMove() {
  if (state_.IsPadOpen) ClosePad();
}

void MainWindow::CellChanged(int cell) {
  const Cell& c = board_[cell];
  lblM[cell]->setText(QString::fromStdString(c.Memo));
  l[cell]->update();
}

// --- The model, shown --------------------------------------------------------------------------

void MainWindow::CommandChanged(Command command) {
  QWidget* control = controls_[static_cast<int>(command)];
  if (control == nullptr) return;
  control->setEnabled(play_.Enabled(command));
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    const QString caption = QString::fromStdString(play_.Caption(command));
    if (button->text() != caption) button->setText(caption);
  }
}

void MainWindow::TimerTextChanged() {
  lblTimer->setText(QString::fromStdString(play_.TimerText()));
}

void MainWindow::TicksChanged(bool running) {
  if (running) {
    Timer1->start(1000);
  } else {
    Timer1->stop();
  }
}

void MainWindow::PadClosed() {
  ParkPanel(Frame3);
  ParkHoverFrame();
}

void MainWindow::OptionsHidden() { HideOptionsPanel(); }

void MainWindow::OverlayRaised(int cell, bool raised) {
  if (raised) {
    lbl1[cell]->raise();
  } else {
    lbl1[cell]->stackUnder(l[cell]);
  }
}

void MainWindow::StripShown(int cell, bool shown) { StackStrip(cell, shown); }

void MainWindow::EdgeLinesRaised() { RaiseEdgeLines(); }

void MainWindow::HoverFrameRaised() { RaiseHoverFrame(); }

void MainWindow::SolvedSound() { PlaySolvedSound(); }

void MainWindow::DeferredClose() {
  closePending_ = false;
  if (finished_) return;
  WriteAtClose();
  Unload();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
  OnBackgroundMove();
  QWidget::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
  OnBackgroundClick();
  QWidget::mouseReleaseEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (TakeOtherMouseButtons(watched, event)) return true;
  const QEvent::Type type = event->type();
  if (watched == Frame4) {
    if (type == QEvent::MouseMove) OnColumnMove();
    if (type == QEvent::MouseButtonRelease) OnBackgroundClick();
  } else if (watched == lblTimer) {
    // The timer display closes the pad, but only while no command runs.
    const bool idle = !state_.IsOptionsOpen && !state_.IsGenerating && !state_.IsBusy;
    if (type == QEvent::MouseMove && idle && state_.IsPadOpen) ClosePad();
    if (type == QEvent::MouseButtonRelease) {
      HideOptionsPanel();
      if (idle && state_.IsPadOpen) ClosePad();
    }
  } else if (watched == Combo1) {
    if (type == QEvent::FocusIn) HideOptionsPanel();
  } else if (type == QEvent::MouseMove) {
    OnColumnMove();  // a command of the column
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tb

namespace tb {

Colour MainWindow::WindowTextColour() const {
  return palette().color(QPalette::WindowText).rgb() & 0xFFFFFFu;
}

}  // namespace tb
