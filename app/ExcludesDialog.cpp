#include "ExcludesDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "DialogSeam.h"

namespace qm {

TExcludesDialog::TExcludesDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Folder Excludes"));
  auto* label = new QLabel(
      QStringLiteral("Files and folders a folder's scan leaves out, one &pattern a line (\"demos\", \"*Test.pas\"):"),
      this);
  label->setWordWrap(true);
  Editor = new QPlainTextEdit(this);
  Editor->setObjectName(QStringLiteral("Excludes"));
  Editor->setTabChangesFocus(true);
  label->setBuddy(Editor);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(Editor, 1);
  layout->addWidget(buttons);
  resize(380, 260);
}

void TExcludesDialog::SetPatterns(const std::vector<std::string>& patterns) {
  QStringList lines;
  for (const std::string& pattern : patterns) lines << ToQt(pattern);
  Editor->setPlainText(lines.join(QLatin1Char('\n')));
}

std::vector<std::string> TExcludesDialog::Patterns() const {
  std::vector<std::string> patterns;
  for (const QString& line : Editor->toPlainText().split(QLatin1Char('\n'))) {
    const QString pattern = line.trimmed();
    if (!pattern.isEmpty()) patterns.push_back(FromQt(pattern));
  }
  return patterns;
}

}  // namespace qm
