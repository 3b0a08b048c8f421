#include "ScanStatus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

#include "DialogSeam.h"
#include "ElidedLabel.h"
#include "text/Paths.h"

namespace qm {

TScanStatus::TScanStatus(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ScanStatus"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Label = new TElidedLabel(this);
  Label->setObjectName(QStringLiteral("ScanProgress"));
  Label->setTextFormat(Qt::PlainText);
  CancelButton = new QToolButton(this);
  CancelButton->setObjectName(QStringLiteral("CancelScan"));
  CancelButton->setToolTip(QStringLiteral("Stop the scan at the next class (Esc)"));
  // A tool button: narrow enough for the count beside it in a narrow window.
  CancelButton->setText(QStringLiteral("Cancel"));
  CancelButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Clicking must not take the focus from the list.
  CancelButton->setFocusPolicy(Qt::NoFocus);
  Units = new QProgressBar(this);
  Units->setObjectName(QStringLiteral("BatchProgress"));
  Units->setFormat(QStringLiteral("%v/%m"));
  Units->setMaximumWidth(90);
  Units->hide();
  layout->addWidget(Units);
  layout->addWidget(Label, 1);
  layout->addWidget(CancelButton);
  connect(CancelButton, &QToolButton::clicked, this, &TScanStatus::cancelRequested);
  hide();
}

std::string TScanStatus::Text(const std::string& unitPath, int classesDone, int classes) {
  const std::string unit = ExtractFileName(unitPath);
  if (classes <= 0) return "Scanning " + unit;
  // Short: the window is narrow and the Cancel button sits beside it.
  return unit + ": " + std::to_string(classesDone) + "/" + std::to_string(classes) +
         (classes == 1 ? " class" : " classes");
}

void TScanStatus::Start(const std::string& unitPath) {
  Label->setText(ToQt(Text(unitPath, 0, 0)));
  CancelButton->setEnabled(true);
  CancelButton->setText(QStringLiteral("Cancel"));
  show();
}

void TScanStatus::Building(int pages, int topics) {
  if (topics == 0) {
    Label->setText(QStringLiteral("Reading the help"));
    CancelButton->setEnabled(true);
    CancelButton->setText(QStringLiteral("Cancel"));
    Units->hide();
  } else {
    Label->setText(QStringLiteral("Site: %1/%2 pages").arg(pages).arg(topics));
    Units->setRange(0, topics);
    Units->setValue(pages);
    Units->show();
  }
  show();
}

void TScanStatus::Batch(int index, int units) {
  Units->setRange(0, units);
  // The unit under way counts as begun: "1/3" while the first one runs.
  Units->setValue(index + 1);
  Units->show();
}

void TScanStatus::Progress(const std::string& unitPath, int classesDone, int classes) {
  Label->setText(ToQt(Text(unitPath, classesDone, classes)));
}

void TScanStatus::Cancelling() {
  CancelButton->setEnabled(false);
  CancelButton->setText(QStringLiteral("Cancelling..."));
}

void TScanStatus::Finish() {
  hide();
  Units->hide();
  Label->clear();
}

}  // namespace qm
