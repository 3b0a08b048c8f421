#pragma once
#include <QMessageBox>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QDialog;

namespace qm {

// Every modal dialog of the window and the about box runs through Exec, and
// every shell "open" through OpenWithShell, so that tests can answer them in
// advance and nothing ever waits for a human or starts a program.
class TDialogSeam {
 public:
  // Receives the dialog in place of a person; returns its result code.
  using TAnswer = std::function<int(QDialog&)>;

  struct TRecordedBox {
    std::string Caption;
    std::string Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
  };

  // Shows Dialog modally and returns its result. In scripted mode it is
  // handed to the next queued answer instead; without one, message boxes are
  // answered with their default button, other dialogs are rejected (a file
  // dialog counts as cancelled). Message boxes are recorded in scripted mode.
  static int Exec(QDialog& dialog);

  static void SetScripted(bool scripted);
  static bool Scripted();
  static void QueueAnswer(TAnswer answer);
  // The next file dialog gets Path typed into its name field and accepted;
  // nothing cancels it.
  static void setNextFileName(std::optional<std::string> path);
  // The next file dialog gets the Paths typed as "A.pas" "B.pas" and accepted.
  static void setNextFileNames(std::vector<std::string> paths);
  static const std::vector<TRecordedBox>& Boxes();
  // Called with each message box as it is recorded (scripted mode only).
  static std::function<void(const TRecordedBox&)> OnBox;
  // Forgets queued answers, recorded boxes and the shell hook; stays scripted
  // or not as it was.
  static void Reset();

  // Opens a file or web address with the program the desktop associates with
  // it. Tests put a hook in its place; an empty hook restores the real one.
  static void OpenWithShell(const std::string& path);
  static void SetShellHook(std::function<void(const std::string&)> hook);
};

// 8-bit text of the core to text on screen and back. Paths and names use the
// system's file name encoding, so the bytes that come back are the ones given.
QString ToQt(const std::string& text);
std::string FromQt(const QString& text);

}  // namespace qm
