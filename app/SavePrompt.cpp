#include "SavePrompt.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include "DialogSeam.h"

namespace qm {

TSaveChoice AskToSaveList(QWidget* parent, const std::string& projectName) {
  QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
                  QStringLiteral("The file list of %1 has changes that are not saved.\n"
                                 "Save the project first?")
                      .arg(ToQt(projectName)),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  box.setTextFormat(Qt::PlainText);
  // Letters to choose each by keyboard (Alt+S, Alt+D); Esc is Cancel.
  box.button(QMessageBox::Save)->setText(QStringLiteral("&Save"));
  box.button(QMessageBox::Discard)->setText(QStringLiteral("&Discard"));
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (TDialogSeam::Exec(box)) {
    case QMessageBox::Save:
      return TSaveChoice::Save;
    case QMessageBox::Discard:
      return TSaveChoice::Discard;
    default:
      return TSaveChoice::Cancel;
  }
}

}  // namespace qm
