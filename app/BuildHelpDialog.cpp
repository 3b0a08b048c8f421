#include "BuildHelpDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "DialogSeam.h"

namespace qm {

TBuildHelpDialog::TBuildHelpDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Build Help"));
  Folder = new QLineEdit(this);
  Folder->setObjectName(QStringLiteral("SiteFolder"));
  auto* browse = new QPushButton(QStringLiteral("&Browse..."), this);
  connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(Folder, 1);
  folderRow->addWidget(browse);
  Chm = new QCheckBox(QStringLiteral("Also an HTML Help file (.&chm), with chmcmd"), this);
  ReferenceUrl = new QLineEdit(this);
  ReferenceUrl->setPlaceholderText(QStringLiteral("the online library reference"));
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Site &folder:"), folderRow);
  form->addRow(QString(), Chm);
  form->addRow(QStringLiteral("VCL &jumps to:"), ReferenceUrl);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("B&uild"));
  connect(buttons, &QDialogButtonBox::accepted, this, &TBuildHelpDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
  resize(460, sizeHint().height());
}

void TBuildHelpDialog::Browse() {
  QFileDialog dialog(this, QStringLiteral("Site Folder"), Folder->text());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  if (TDialogSeam::Exec(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    Folder->setText(dialog.selectedFiles().first());
}

void TBuildHelpDialog::accept() {
  if (Folder->text().trimmed().isEmpty()) {
    QMessageBox box(QMessageBox::Warning, windowTitle(), QStringLiteral("Name the folder the site goes to."),
                    QMessageBox::Ok, this);
    TDialogSeam::Exec(box);
    return;
  }
  QDialog::accept();
}

}  // namespace qm
