// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace tb {
namespace {

// "display text|patterns" in Qt's form, where the patterns close the text in parentheses. A text
// that ends in its patterns already ("DATファイル(*.dat)|*.dat;*.dat") is shown as it is; Qt
// reads them from there. Any other text gets them added: "Boards|*.dat" is "Boards (*.dat)".
QString ToQtFilter(const std::string& filter) {
  const QString text = QString::fromStdString(filter);
  const qsizetype bar = text.indexOf(QLatin1Char('|'));
  if (bar < 0) return text;
  QStringList patterns = text.mid(bar + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  patterns.removeDuplicates();
  const QString display = text.left(bar);
  const QString inParentheses =
      QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  if (display.endsWith(inParentheses)) return display;
  return display + QLatin1Char(' ') + inParentheses;
}

// The folder a dialog opens in: the one asked for while it is there, else the user's documents
// folder, else the home folder.
QString StartFolder(const std::string& folder) {
  const QString asked = QString::fromStdString(folder);
  if (!asked.isEmpty() && QFileInfo(asked).isDir()) return asked;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

// Qt's own save dialog takes a name in a folder that does not exist; this one keeps asking, with
// the words Qt's dialog uses for a missing folder. Native dialogs check it themselves.
class SaveDialog final : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) {
      const QFileInfo chosen(files.first());
      if (!chosen.isDir() && !chosen.absoluteDir().exists()) {
        QMessageBox::warning(
            this, windowTitle(),
            QCoreApplication::translate(
                "QFileDialog",
                "%1\nDirectory not found.\nPlease verify the correct directory name was given.")
                .arg(QDir::toNativeSeparators(chosen.absolutePath())));
        return;
      }
    }
    QFileDialog::accept();
  }
};

class QtFileDialogs final : public FileDialogs {
 public:
  void CloseOpen() override {
    if (open_ != nullptr) open_->reject();
  }
  std::optional<std::string> GetOpenFile(const std::string& filter,
                                         const std::string& folder) override {
    QFileDialog dialog(nullptr, QString(), StartFolder(folder), ToQtFilter(filter));
    const Showing showing(open_, &dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
      return std::nullopt;
    }
    return dialog.selectedFiles().first().toStdString();
  }
  std::optional<std::string> GetSaveFile(const std::string& filter,
                                         const std::string& folder) override {
    SaveDialog dialog(nullptr, QString(), StartFolder(folder), ToQtFilter(filter));
    const Showing showing(open_, &dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setDefaultSuffix(QString());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
      return std::nullopt;
    }
    return dialog.selectedFiles().first().toStdString();
  }

 private:
  // The dialog on screen while it runs.
  struct Showing {
    Showing(QPointer<QFileDialog>& slot, QFileDialog* dialog) : slot_(slot) { slot_ = dialog; }
    ~Showing() { slot_ = nullptr; }
    QPointer<QFileDialog>& slot_;
  };
  QPointer<QFileDialog> open_;
};

}  // namespace

std::unique_ptr<FileDialogs> MakeQtFileDialogs() { return std::make_unique<QtFileDialogs>(); }

}  // namespace tb
