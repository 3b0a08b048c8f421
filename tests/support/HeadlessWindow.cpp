#include "support/HeadlessWindow.h"

namespace qm {

namespace {

const char* ActionName(TAppAction action) {
  switch (action) {
    case TAppAction::NewProject: return "NewProject";
    case TAppAction::OpenProject: return "OpenProject";
    case TAppAction::SaveProject: return "SaveProject";
    case TAppAction::ScanUnit: return "ScanUnit";
    case TAppAction::Exit: return "Exit";
  }
  return "?";
}

}  // namespace

void THeadlessWindow::SetActionEnabled(TAppAction action, bool enabled) {
  FEnabled[action] = enabled;
  FLog.push_back(std::string(enabled ? "enable " : "disable ") + ActionName(action));
}

void THeadlessWindow::ListClear() {
  FList.clear();
  FLog.push_back("clear list");
}

void THeadlessWindow::ListAppend(const std::string& line) {
  FList.push_back(line);
  FLog.push_back("append " + line);
}

void THeadlessWindow::SetStatusText(const std::string& text) {
  FStatusText = text;
  FLog.push_back("status " + text);
}

void THeadlessWindow::ShowFinished(const std::string& text) {
  FFinished.push_back(text);
  FLog.push_back("finished " + text);
}

void THeadlessWindow::ShellOpen(const std::string& path) {
  FOpened.push_back(path);
  FLog.push_back("open " + path);
}

void THeadlessWindow::ShowError(const std::string& text) {
  FErrors.push_back(text);
  FLog.push_back("error " + text);
}

void THeadlessWindow::ShowWarning(const std::string& unit, const std::string& text) {
  FWarnings.push_back(unit + ": " + text);
}

bool THeadlessWindow::Enabled(TAppAction action) const { return FEnabled.at(action); }

void THeadlessWindow::SetBusyCursor(bool busy) {
  FBusy = busy;
  FLog.push_back(busy ? "busy" : "normal cursor");
}

void THeadlessWindow::ProcessMessages() {
  ++FProcessCount;
  if (OnProcessMessages) OnProcessMessages();
}

std::string THeadlessWindow::ListText() {
  std::string text;
  for (const std::string& line : FList) text += line + "\r\n";
  return text;
}

std::optional<std::string> THeadlessWindow::ListSelected() {
  if (!FSelected || *FSelected < 0 || *FSelected >= static_cast<int>(FList.size())) return std::nullopt;
  return FList[static_cast<size_t>(*FSelected)];
}

std::optional<std::string> THeadlessWindow::ProjectFileDialog() {
  if (FProjectAnswers.empty()) return std::nullopt;
  std::string path = FProjectAnswers.front();
  FProjectAnswers.pop_front();
  return path;
}

std::optional<std::string> THeadlessWindow::UnitFileDialog() {
  if (FUnitAnswers.empty()) return std::nullopt;
  FLastUnit = FUnitAnswers.front();
  FUnitAnswers.pop_front();
  return FLastUnit;
}

void THeadlessWindow::ShowInformation(const std::string& text) { ShowInformationOnLine(text, 0); }

void THeadlessWindow::ShowInformationOnLine(const std::string& text, int line) {
  if (KeepInformations) {
    FInformations.push_back(text);
    FInformationLines.push_back(line);
    FLog.push_back("information " + text);
  }
  if (OnInformation) OnInformation(text);
}

}  // namespace qm
