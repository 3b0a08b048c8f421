#include "AboutBox.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "GuiTestSupport.h"
#include "SystemInfo.h"

namespace qm::test {
namespace {

int AboutBoxesAlive() {
  int count = 0;
  for (QWidget* widget : QApplication::allWidgets()) count += qobject_cast<TAboutBox*>(widget) != nullptr;
  return count;
}

TEST_F(MainWindowTest, AboutBoxShowsItsPartsAndIsGoneAfterwards) {
  TfrmMain& w = Window();
  QPointer<TAboutBox> first;
  TDialogSeam::QueueAnswer([&](QDialog& dialog) {
    auto& box = dynamic_cast<TAboutBox&>(dialog);
    first = &box;
    EXPECT_EQ(box.windowTitle(), "About Quillmark for Delphi");
    EXPECT_EQ(box.minimumSize(), QSize(430, 272));
    EXPECT_EQ(box.maximumSize(), QSize(430, 272));
    EXPECT_EQ(box.Image1->size(), QSize(140, 218));
    EXPECT_FALSE(box.Image1->pixmap().isNull());
    EXPECT_EQ(box.Label2->text(), "Quillmark");
    EXPECT_TRUE(box.Label2->font().bold());
    EXPECT_EQ(box.Label2->font().pointSize(), 24);
    EXPECT_EQ(box.lblVersion->text().toStdString(), VersionText(BuildVersion()));
    EXPECT_EQ(FromQt(box.OS->text()), CurrentOsText());
    // The memory line names the system it runs on; no web address anywhere.
    EXPECT_EQ(FromQt(box.Label3->text()), " Memory available to " + CurrentSystemName() + ":");
    EXPECT_FALSE(CurrentSystemName().empty());
    EXPECT_EQ(box.PhysMem->text().toStdString(), MemoryText(TotalPhysicalMemory()));
    EXPECT_EQ(box.lblLicence->text(), "Licence: MIT");
    for (QLabel* label : box.findChildren<QLabel*>()) {
      EXPECT_FALSE(label->text().contains("http")) << label->text().toStdString();
      EXPECT_FALSE(label->text().contains("Windows")) << label->text().toStdString();
    }
    EXPECT_EQ(box.btnOK->text(), "&OK");
    EXPECT_EQ(box.btnOK->cursor().shape(), Qt::PointingHandCursor);

    box.btnOK->click();
    return box.result();
  });
  w.actAbout->trigger();
  EXPECT_TRUE(first.isNull()) << "released when closed";
  EXPECT_EQ(AboutBoxesAlive(), 0);
  EXPECT_TRUE(FOpened.empty());

  // Opened again: a new box, gone again afterwards.
  QPointer<TAboutBox> second;
  bool secondAlive = false;
  TDialogSeam::QueueAnswer([&](QDialog& dialog) {
    second = &dynamic_cast<TAboutBox&>(dialog);
    secondAlive = AboutBoxesAlive() == 1;
    dialog.reject();
    return dialog.result();
  });
  w.actAbout->trigger();
  EXPECT_TRUE(secondAlive);
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(AboutBoxesAlive(), 0);
  EXPECT_TRUE(TDialogSeam::Boxes().empty());
}

// The real modal loop, closed by its OK button from a timer; a second timer
// makes sure a failure cannot leave the test waiting.
TEST_F(MainWindowTest, AboutBoxRunsModallyAndClosesWithOk) {
  TfrmMain& w = Window();
  w.show();
  bool clicked = false;
  bool forced = false;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget())) {
      clicked = box->isVisible();
      box->btnOK->click();
    }
  });
  QTimer::singleShot(5000, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      forced = true;
      modal->close();
    }
  });
  TDialogSeam::SetScripted(false);
  w.actAbout->trigger();
  TDialogSeam::SetScripted(true);
  EXPECT_TRUE(clicked);
  EXPECT_FALSE(forced);
  EXPECT_EQ(AboutBoxesAlive(), 0);
}

}  // namespace
}  // namespace qm::test
