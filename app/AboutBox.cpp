#include "AboutBox.h"

#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <exception>

#include "DialogSeam.h"
#include "Icons.h"
#include "SystemInfo.h"

namespace qm {

namespace {

QLabel* PlainLabel(const QString& text, QWidget* parent, const QRect& geometry) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(geometry);
  return label;
}

QFrame* Separator(QWidget* parent, const QRect& geometry) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(geometry);
  return line;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About Quillmark for Delphi"));
  setFixedSize(430, 272);
  setSizeGripEnabled(false);

  Image1 = new QLabel(this);
  Image1->setGeometry(8, 8, 140, 218);
  Image1->setPixmap(ProgramPicture(140, 218));

  const int left = 160;
  const int width = 430 - left - 8;
  Label2 = PlainLabel(QStringLiteral("Quillmark"), this, QRect(left, 8, width, 40));
  QFont title = Label2->font();
  if (QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) title.setFamily(QStringLiteral("Tahoma"));
  title.setBold(true);
  title.setPointSize(24);
  Label2->setFont(title);
  Label2->setWordWrap(true);

  lblVersion = PlainLabel(QString(), this, QRect(left, 52, width, 18));
  Label1 = PlainLabel(QStringLiteral("Help topics for Delphi component libraries."), this,
                      QRect(left, 72, width, 18));
  lblLicence = PlainLabel(QString::fromLatin1(kLicence), this, QRect(left, 92, width, 18));

  Bevel1 = Separator(this, QRect(left, 118, width, 4));
  OS = PlainLabel(QString(), this, QRect(left, 126, width, 48));
  OS->setWordWrap(true);
  OS->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label3 = PlainLabel(QString(), this, QRect(left, 178, width, 18));
  PhysMem = PlainLabel(QString(), this, QRect(left, 198, width, 18));

  bvlAbout = Separator(this, QRect(8, 232, 430 - 16, 4));
  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setGeometry(430 - 8 - 75, 240, 75, 25);
  btnOK->setCursor(Qt::PointingHandCursor);
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });

  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  FormCreate();
}

void TAboutBox::FormCreate() {
  lblVersion->setText(QString::fromLatin1(VersionText(BuildVersion()).c_str()));
  try {
    OS->setText(ToQt(CurrentOsText()));
  } catch (const std::exception&) {
    // The line is a courtesy: without it the box still says what it must.
    OS->clear();
  }
  Label3->setText(ToQt(MemoryCaption(CurrentSystemName())));
  PhysMem->setText(QString::fromLatin1(MemoryText(TotalPhysicalMemory()).c_str()));
}

void TAboutBox::btnOKClick() { accept(); }

}  // namespace qm
