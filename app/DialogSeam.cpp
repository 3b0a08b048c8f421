#include "DialogSeam.h"

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <deque>
#include <utility>

#include "services/ShellOpen.h"

namespace qm {

namespace {

bool gScripted = false;
std::deque<TDialogSeam::TAnswer> gAnswers;
std::vector<TDialogSeam::TRecordedBox> gBoxes;
std::function<void(const std::string&)> gShellHook;

void Record(QMessageBox& box) {
  TDialogSeam::TRecordedBox recorded;
  recorded.Caption = FromQt(box.windowTitle());
  recorded.Text = FromQt(box.text());
  recorded.Icon = box.icon();
  recorded.Buttons = box.standardButtons();
  gBoxes.push_back(recorded);
  if (TDialogSeam::OnBox) TDialogSeam::OnBox(gBoxes.back());
}

int DefaultAnswer(QDialog& dialog) {
  if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
    QAbstractButton* button = box->defaultButton();
    if (button == nullptr && !box->buttons().isEmpty()) button = box->buttons().first();
    return button != nullptr ? box->standardButton(button) : QMessageBox::NoButton;
  }
  return QDialog::Rejected;
}

}  // namespace

std::function<void(const TDialogSeam::TRecordedBox&)> TDialogSeam::OnBox;

int TDialogSeam::Exec(QDialog& dialog) {
  if (!gScripted) return dialog.exec();
  // As exec() does: a dialog shown again starts without its last result.
  dialog.setResult(QDialog::Rejected);
  if (auto* box = qobject_cast<QMessageBox*>(&dialog)) Record(*box);
  if (gAnswers.empty()) return DefaultAnswer(dialog);
  TAnswer answer = std::move(gAnswers.front());
  gAnswers.pop_front();
  return answer(dialog);
}

void TDialogSeam::SetScripted(bool scripted) { gScripted = scripted; }

bool TDialogSeam::Scripted() { return gScripted; }

void TDialogSeam::QueueAnswer(TAnswer answer) { gAnswers.push_back(std::move(answer)); }

void TDialogSeam::setNextFileName(std::optional<std::string> path) {
  QueueAnswer([path = std::move(path)](QDialog& dialog) -> int {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    if (files == nullptr || !path) {
      dialog.reject();
      return QDialog::Rejected;
    }
    // Typed into the name field as a person would, so the dialog's own rules
    // (default suffix, folder check) apply to it.
    if (auto* edit = files->findChild<QLineEdit*>("fileNameEdit")) {
      edit->setText(ToQt(*path));
    } else {
      files->selectFile(ToQt(*path));
    }
    // Through QDialog: the file dialog's own accept() is not public.
    dialog.accept();
    return dialog.result();
  });
}

void TDialogSeam::setNextFileNames(std::vector<std::string> paths) {
  QString typed;
  for (const std::string& path : paths) typed += QStringLiteral("\"%1\" ").arg(ToQt(path));
  QueueAnswer([typed = typed.trimmed()](QDialog& dialog) -> int {
    if (auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit")) edit->setText(typed);
    dialog.accept();
    return dialog.result();
  });
}

const std::vector<TDialogSeam::TRecordedBox>& TDialogSeam::Boxes() { return gBoxes; }

void TDialogSeam::Reset() {
  gAnswers.clear();
  gBoxes.clear();
  gShellHook = nullptr;
  OnBox = nullptr;
}

void TDialogSeam::OpenWithShell(const std::string& path) {
  if (gShellHook) {
    gShellHook(path);
    return;
  }
  LaunchOpener(path);
}

void TDialogSeam::SetShellHook(std::function<void(const std::string&)> hook) {
  gShellHook = std::move(hook);
}

QString ToQt(const std::string& text) {
  return QFile::decodeName(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

std::string FromQt(const QString& text) {
  QByteArray bytes = QFile::encodeName(text);
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace qm
