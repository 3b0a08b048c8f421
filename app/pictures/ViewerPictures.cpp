// Draws the help viewer's screenshots: the example units scanned into a new
// project, then Preview: the contents, a class topic, a popup open over it,
// the index and a search.
// Usage: quillmark-viewer-pictures EXAMPLES_FOLDER SCREENSHOT_FOLDER
// Needs a display; under Xvfb: xvfb-run -a -s "-screen 0 1280x800x24" ...
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTreeWidget>
#include <cstdio>

#include "DialogSeam.h"
#include "MainWindow.h"
#include "viewer/HelpViewer.h"

namespace {

void Settle(int rounds = 30) {
  for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The window and whatever lies over it (a popup), as on screen.
bool Save(QWidget& window, const QString& path) {
  Settle();
  const QRect frame = window.frameGeometry();
  QPixmap shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  if (shot.isNull() || !shot.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

// The point on screen of the link with this text on the page.
QPoint LinkPoint(QTextBrowser& browser, const QString& text, QUrl& url) {
  for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().text() == text && it.fragment().charFormat().isAnchor()) {
        url = QUrl(it.fragment().charFormat().anchorHref());
        QTextCursor cursor(browser.document());
        cursor.setPosition(it.fragment().position());
        return browser.viewport()->mapToGlobal(browser.cursorRect(cursor).bottomLeft());
      }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s EXAMPLES_FOLDER SCREENSHOT_FOLDER\n", argv[0]);
    return 2;
  }
  QApplication application(argc, argv);
  qm::SetUpApplication();
  const QDir examples(QString::fromLocal8Bit(argv[1]));
  const QString shots = QString::fromLocal8Bit(argv[2]);

  QTemporaryDir folder(QDir::tempPath() + "/qm-XXXXXX");
  const QDir demo(folder.path());
  bool ok = folder.isValid();
  QFile standard(demo.filePath("standard5.txt"));
  ok = ok && standard.open(QIODevice::WriteOnly) &&
       standard.write("Create=TComponent_Create@vcl5.hlp\nDestroy=TComponent_Destroy@vcl5.hlp\n") > 0;
  standard.close();
  for (const char* unit : {"Blinkers.pas", "ShapeKit.pas"})
    ok = ok && QFile::copy(examples.filePath(unit), demo.filePath(unit));
  if (!ok) {
    std::fprintf(stderr, "cannot prepare %s\n", qPrintable(demo.path()));
    return 1;
  }

  qm::TDialogSeam::SetScripted(true);
  qm::TDialogSeam::SetShellHook([](const std::string&) {});
  qm::TfrmMain window(qm::FromQt(demo.path()));
  window.show();
  qm::TDialogSeam::setNextFileName(qm::FromQt(demo.filePath("Components.hpj")));
  window.actNewProject->trigger();
  for (const char* unit : {"Blinkers.pas", "ShapeKit.pas"}) {
    qm::TDialogSeam::setNextFileName(qm::FromQt(demo.filePath(unit)));
    window.actScanUnit->trigger();
  }
  window.actPreview->trigger();
  qm::viewer::THelpViewer* viewer = window.Viewer();
  if (viewer == nullptr) return 1;
  viewer->move(0, 0);
  viewer->resize(1000, 660);
  QElapsedTimer clock;
  clock.start();
  while (!viewer->Book()->AllLoaded() && clock.elapsed() < 10000) Settle(1);
  Settle();

  // Contents: the first unit opened down to a class's members.
  QTreeWidgetItem* unit = viewer->Contents->topLevelItem(0);
  viewer->Contents->expandItem(unit);
  if (unit->childCount() > 0) {
    QTreeWidgetItem* lamp = unit->child(0);
    viewer->Contents->expandItem(lamp);
    for (int i = 0; i < lamp->childCount(); ++i) viewer->Contents->expandItem(lamp->child(i));
  }
  viewer->Contents->expandItem(viewer->Contents->topLevelItem(1));
  viewer->Contents->setCurrentItem(unit);
  ok = Save(*viewer, shots + "/viewer-contents.png") && ok;

  // A class topic with its picture, reached by its link.
  QUrl url;
  LinkPoint(*viewer->Page, QStringLiteral("TLamp"), url);
  viewer->FollowLink(url, QPoint());
  ok = Save(*viewer, shots + "/viewer-class.png") && ok;

  // The member list open over it.
  const QPoint at = LinkPoint(*viewer->Page, QStringLiteral("Properties"), url);
  viewer->FollowLink(url, at);
  ok = viewer->Popup() != nullptr && ok;
  ok = Save(*viewer, shots + "/viewer-popup.png") && ok;
  viewer->Popup()->close();

  // The index filtered, and a search.
  viewer->Tabs->setCurrentIndex(1);
  viewer->IndexFilter->setText(QStringLiteral("shape"));
  viewer->ChooseKeyword(0);
  ok = Save(*viewer, shots + "/viewer-index.png") && ok;
  viewer->Tabs->setCurrentIndex(2);
  viewer->SearchBox->setText(QStringLiteral("polygon point"));
  viewer->RunSearch();
  viewer->SearchResults->setCurrentRow(0);
  ok = Save(*viewer, shots + "/viewer-search.png") && ok;
  return ok ? 0 : 1;
}
