#pragma once
#include <QDialog>
#include <string>
#include <vector>

class QPlainTextEdit;

namespace qm {

// The patterns a folder's scan leaves out, one a line, as the command line's
// --exclude takes them: a shell pattern matched against each file's and
// folder's name ("demos", "*Test.pas").
class TExcludesDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TExcludesDialog(QWidget* parent = nullptr);

  QPlainTextEdit* Editor = nullptr;
  void SetPatterns(const std::vector<std::string>& patterns);
  // The lines that hold a pattern, without blanks around them.
  std::vector<std::string> Patterns() const;
};

}  // namespace qm
