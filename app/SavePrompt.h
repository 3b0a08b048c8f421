#pragma once
#include <string>

class QWidget;

namespace qm {

enum class TSaveChoice { Save, Discard, Cancel };

// Asks, before the project's file list is dropped, whether to save it first.
// Runs through TDialogSeam, so tests answer it with QMessageBox::Save,
// Discard or Cancel; any other answer (the box closed) counts as Cancel.
TSaveChoice AskToSaveList(QWidget* parent, const std::string& projectName);

}  // namespace qm
