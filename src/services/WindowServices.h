#pragma once
#include <optional>
#include <string>
#include <vector>

namespace qm {

// Receives the modal information messages of source preparation (stray
// brackets); the scan goes on once the message returns.
class IMessageSink {
 public:
  virtual ~IMessageSink() = default;
  // A modal message with an OK button; returns when it is closed.
  virtual void ShowInformation(const std::string& text) = 0;
  // The same about the unit's line Line (1-based); by default the line is
  // not shown.
  virtual void ShowInformationOnLine(const std::string& text, int line) {
    (void)line;
    ShowInformation(text);
  }
};

// The actions whose enabled state the logic switches.
enum class TAppAction { NewProject, OpenProject, SaveProject, ScanUnit, Exit };

// Everything the help generator needs from a window. The desktop window
// implements it with widgets; the command line and the tests answer it
// without one.
class IWindowServices : public IMessageSink {
 public:
  virtual void SetActionEnabled(TAppAction action, bool enabled) = 0;
  virtual bool ProduceTemplateChecked() = 0;
  virtual void SetBusyCursor(bool busy) = 0;
  // Lets the window handle what is pending (repaint, option changes).
  virtual void ProcessMessages() = 0;

  // The project file list.
  virtual void ListClear() = 0;
  virtual void ListAppend(const std::string& line) = 0;
  // All lines, each followed by CR LF.
  virtual std::string ListText() = 0;
  // The selected line, or nothing when none is selected.
  virtual std::optional<std::string> ListSelected() = 0;

  // Empty text clears the status bar.
  virtual void SetStatusText(const std::string& text) = 0;

  // The chosen path, or nothing when the user cancelled.
  virtual std::optional<std::string> ProjectFileDialog() = 0;
  virtual std::optional<std::string> UnitFileDialog() = 0;
  // The units chosen, several where the dialog allows it; none when the user
  // cancelled. By default the one unit of UnitFileDialog.
  virtual std::vector<std::string> UnitFilesDialog() {
    std::optional<std::string> unit = UnitFileDialog();
    return unit ? std::vector<std::string>{*unit} : std::vector<std::string>{};
  }

  // "Finished" after a scan: caption "Information", OK button.
  // ShowInformation (from IMessageSink) shows the bracket messages.
  virtual void ShowFinished(const std::string& text) = 0;

  // Opens a file or address with the program the system associates with it,
  // passing it as a single argument; the result is ignored.
  virtual void ShellOpen(const std::string& path) = 0;

  // A warning about Unit (may be empty) that stops nothing: for a list of
  // messages, never a box.
  virtual void ShowWarning(const std::string& unit, const std::string& text) = 0;

  // Reports an error that ended an operation (the caller has already added
  // the full stop rule through ErrorBoxText).
  virtual void ShowError(const std::string& text) = 0;
};

// The text of the error box: the error's text with a full stop appended when
// its last character's code is above that of ".".
std::string ErrorBoxText(const std::string& message);

}  // namespace qm
