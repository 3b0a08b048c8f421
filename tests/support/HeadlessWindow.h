#pragma once
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/WindowServices.h"

namespace qm {

// Window services without a window: dialog answers are queued in advance,
// messages are collected (and passed to an optional callback), and the list,
// status bar and enabled states are kept in memory.
class THeadlessWindow : public IWindowServices {
 public:
  // Answers for the next dialogs, in order; an empty queue means "cancelled".
  void QueueProjectFile(std::string path) { FProjectAnswers.push_back(std::move(path)); }
  void QueueUnitFile(std::string path) { FUnitAnswers.push_back(std::move(path)); }
  void SetProduceTemplate(bool checked) { FProduceTemplate = checked; }
  void SelectListLine(std::optional<int> index) { FSelected = index; }

  // When false, information messages go only to OnInformation and are not kept
  // (a unit with millions of stray brackets must not fill the memory).
  bool KeepInformations = true;
  // Called for every information message (bracket messages), with the text.
  std::function<void(const std::string&)> OnInformation;
  // Called once per ProcessMessages; lets tests act "during" a scan.
  std::function<void()> OnProcessMessages;

  void SetActionEnabled(TAppAction action, bool enabled) override;
  bool ProduceTemplateChecked() override { return FProduceTemplate; }
  void SetBusyCursor(bool busy) override;
  void ProcessMessages() override;
  void ListClear() override;
  void ListAppend(const std::string& line) override;
  std::string ListText() override;
  std::optional<std::string> ListSelected() override;
  void SetStatusText(const std::string& text) override;
  std::optional<std::string> ProjectFileDialog() override;
  std::optional<std::string> UnitFileDialog() override;
  void ShowInformation(const std::string& text) override;
  void ShowInformationOnLine(const std::string& text, int line) override;
  void ShowFinished(const std::string& text) override;
  void ShellOpen(const std::string& path) override;
  void ShowError(const std::string& text) override;
  void ShowWarning(const std::string& unit, const std::string& text) override;

  bool Enabled(TAppAction action) const;
  bool BusyCursor() const { return FBusy; }
  const std::vector<std::string>& List() const { return FList; }
  const std::string& StatusText() const { return FStatusText; }
  const std::vector<std::string>& Informations() const { return FInformations; }
  // The line each kept information message was about; 0 where none was told.
  const std::vector<int>& InformationLines() const { return FInformationLines; }
  const std::vector<std::string>& Finished() const { return FFinished; }
  const std::vector<std::string>& Opened() const { return FOpened; }
  const std::vector<std::string>& Errors() const { return FErrors; }
  // Each warning as "unit: text" (": text" without a unit).
  const std::vector<std::string>& Warnings() const { return FWarnings; }
  int ProcessMessagesCount() const { return FProcessCount; }
  // What the logic asked of the window, in order ("disable ScanUnit", "busy",
  // "finished Finished", "append X", ...), for tests of the order of steps.
  const std::vector<std::string>& Log() const { return FLog; }
  void ClearLog() { FLog.clear(); }
  // The path the last unit dialog answered with.
  const std::string& LastUnitFile() const { return FLastUnit; }

 private:
  std::deque<std::string> FProjectAnswers, FUnitAnswers;
  bool FProduceTemplate = false;
  std::optional<int> FSelected;
  std::map<TAppAction, bool> FEnabled = {{TAppAction::NewProject, true},
                                         {TAppAction::OpenProject, true},
                                         {TAppAction::SaveProject, false},
                                         {TAppAction::ScanUnit, false},
                                         {TAppAction::Exit, true}};
  bool FBusy = false;
  std::vector<std::string> FList;
  std::string FStatusText;
  std::vector<std::string> FInformations, FFinished, FOpened, FErrors, FWarnings;
  std::vector<int> FInformationLines;
  int FProcessCount = 0;
  std::string FLastUnit;
  std::vector<std::string> FLog;
};

}  // namespace qm
