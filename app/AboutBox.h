#pragma once
#include <QDialog>
#include <QLabel>

class QFrame;
class QPushButton;

namespace qm {

// The about box: the program's name, version and licence, the operating
// system and the physical memory. Fixed size, centred on the screen.
class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  // The licence line; the full text is the LICENSE file of the sources.
  static constexpr const char* kLicence = "Licence: MIT";

  QLabel* Image1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* lblLicence = nullptr;
  QFrame* Bevel1 = nullptr;
  QFrame* bvlAbout = nullptr;
  QLabel* OS = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* PhysMem = nullptr;
  QPushButton* btnOK = nullptr;

  void btnOKClick();

 private:
  void FormCreate();
};

}  // namespace qm
