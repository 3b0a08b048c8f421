#pragma once
#include <QDialog>
#include <QLabel>

class QFrame;
class QPushButton;

namespace qm {

// A label that reads as a link: navy, underlined, hand cursor; a click with
// the left button emits clicked.
class TLinkLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TLinkLabel(const QString& text, QWidget* parent);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// The about box: the program's name, version, the operating system and the
// physical memory. Fixed size, centred on the screen.
class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  // The page Label5 opens.
  static constexpr const char* kWebAddress = "https://quillmark.example.org/";

  QLabel* Image1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* Label1 = nullptr;
  TLinkLabel* Label5 = nullptr;
  QFrame* Bevel1 = nullptr;
  QFrame* bvlAbout = nullptr;
  QLabel* OS = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* PhysMem = nullptr;
  QPushButton* btnOK = nullptr;

  void btnOKClick();
  void Label5Click();

 private:
  void FormCreate();
};

}  // namespace qm
