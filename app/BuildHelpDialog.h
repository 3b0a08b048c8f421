#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace qm {

// Build Help's questions, the command line's --html, --chm and --ref-url:
// the site's folder, whether to add the HTML Help file, where jumps into
// the VCL help go (empty: the online library reference).
class TBuildHelpDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TBuildHelpDialog(QWidget* parent = nullptr);

  QLineEdit* Folder = nullptr;
  QCheckBox* Chm = nullptr;
  QLineEdit* ReferenceUrl = nullptr;

 public slots:
  void accept() override;

 private:
  void Browse();
};

}  // namespace qm
