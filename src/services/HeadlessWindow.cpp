#include "services/HeadlessWindow.h"

namespace qm {

void THeadlessWindow::SetActionEnabled(TAppAction action, bool enabled) { FEnabled[action] = enabled; }

bool THeadlessWindow::Enabled(TAppAction action) const { return FEnabled.at(action); }

void THeadlessWindow::SetBusyCursor(bool busy) { FBusy = busy; }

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

void THeadlessWindow::ShowInformation(const std::string& text) {
  FInformations.push_back(text);
  if (OnInformation) OnInformation(text);
}

std::string ErrorBoxText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

}  // namespace qm
