// Many units at once: several chosen in the unit dialog, a folder, a drop.
// One summary at the end, messages in the pane, Esc for the whole batch.
#include <QApplication>
#include <QDockWidget>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <filesystem>

#include "GuiTestSupport.h"
#include "ExcludesDialog.h"
#include "ScanStatus.h"
#include <QLabel>
#include "window/Session.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// A unit of three classes, each with a described member.
std::string ThreeClasses(const std::string& name) {
  std::string text = "unit " + name + ";\r\ninterface\r\ntype\r\n";
  for (const char* cls : {"TOne", "TTwo", "TThree"})
    text += std::string("  { A class. }\r\n  ") + cls + " = class(TObject)\r\n  public\r\n    { Runs. }\r\n"
            "    procedure Run;\r\n  end;\r\n";
  return text + "implementation\r\nend.\r\n";
}

class BatchScanTest : public MainWindowTest {
 protected:
  std::vector<std::string> ListLines() {
    std::vector<std::string> lines;
    for (int row = 0; row < Window().FList->count(); ++row) lines.push_back(FromQt(Window().FList->item(row)->text()));
    return lines;
  }
  std::string Unit(const std::string& name, const std::string& text) {
    const std::string path = FProject / ("src/" + name + ".pas");
    fs::create_directories(fs::path(path).parent_path());
    WriteFile(path, text);
    return path;
  }
};

// Three units chosen at once, the middle one failing: the others are
// written and listed, the failure and the stray bracket are messages, and
// one summary box ends the batch (no "Finished", no box per message).
TEST_F(BatchScanTest, SeveralUnitsFromTheDialogWithAFailingUnitInTheMiddle) {
  TfrmMain& w = Window();
  w.show();
  NewProject(FProject / "Lib.hpj");
  const std::string first = Unit("First", "unit First;\r\ninterface\r\nconst A = 1);\r\ntype\r\n"
                                          "  { Described. }\r\n  TFirst = class procedure Go; end;\r\nimplementation\r\n");
  const std::string middle = Unit("Middle", ThreeClasses("Middle"));
  const std::string last = Unit("Last", ThreeClasses("Last"));
  fs::create_directory(FProject / "Middle.rtf");  // its topic file cannot be created

  TDialogSeam::setNextFileNames({first, middle, last});
  w.actScanUnit->trigger();

  EXPECT_EQ(ListLines(), (std::vector<std::string>{"First.rtf", "Last.rtf"}));
  EXPECT_EQ(ReadFile(FProject / "Last.rtf").back(), '}');
  ASSERT_EQ(TDialogSeam::Boxes().size(), 1u) << BoxTexts().front();
  const auto& summary = TDialogSeam::Boxes()[0];
  EXPECT_EQ(summary.Caption, "Scan Summary");
  EXPECT_EQ(summary.Icon, QMessageBox::Information);
  EXPECT_EQ(summary.Text, "Scanned 2 of 3 units: 10 topics, 7 described (70.0%). 1 failure, listed under Messages.");
  const std::vector<std::string> rows = MessageRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], "First.pas|3|Found \")\" without \"(\"; text is not corrected");
  EXPECT_EQ(rows[1].rfind("Middle.pas||Cannot create file \"" + (FProject / "Middle.rtf") + "\". ", 0), 0u) << rows[1];
  EXPECT_TRUE(w.MessagesDock->isVisible());
  EXPECT_EQ(States(w), "111111");
  EXPECT_TRUE(w.isWindowModified());

  // Double click on a message opens the unit's topic file, or the unit where it has none.
  w.MessagesDblClick(w.Messages->topLevelItem(0));
  w.MessagesDblClick(w.Messages->topLevelItem(1));
  EXPECT_EQ(FOpened, (std::vector<std::string>{FProject / "First.rtf", middle}));

  // The next scan starts with an empty pane; a single unit still ends with "Finished".
  TDialogSeam::Reset();
  ScanUnit(last);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Finished"});
  EXPECT_TRUE(MessageRows().empty());
  EXPECT_EQ(ListLines(), (std::vector<std::string>{"First.rtf", "Last.rtf"})) << "scanned again, listed once";
}

// Esc while the second of three units runs: the first stays written and
// listed, the second and third are not written, the summary says so.
TEST_F(BatchScanTest, EscStopsTheWholeBatch) {
  TfrmMain& w = Window();
  w.show();
  QApplication::setActiveWindow(&w);
  NewProject(FProject / "Lib.hpj");
  std::vector<std::string> units;
  for (const char* name : {"U1", "U2", "U3"}) units.push_back(Unit(name, ThreeClasses(name)));

  std::vector<std::string> seen;
  w.OnProcessMessages = [&] {
    if (!w.ScanStatus->isVisibleTo(&w)) return;
    const std::string text = FromQt(w.ScanStatus->Units->text() + " " + w.ScanStatus->Label->text());
    if (seen.empty() || seen.back() != text) seen.push_back(text);
    if (text == "2/3 U2.pas: 1/3 classes") QTest::keyClick(&w, Qt::Key_Escape);
  };
  TDialogSeam::setNextFileNames(units);
  w.actScanUnit->trigger();
  w.OnProcessMessages = nullptr;

  EXPECT_EQ(seen.front(), "1/3 Scanning U1.pas");
  EXPECT_EQ(seen.back(), "2/3 U2.pas: 1/3 classes") << "nothing after the cancel";
  EXPECT_EQ(ListLines(), std::vector<std::string>{"U1.rtf"});
  EXPECT_FALSE(FileExists(FProject / "U2.rtf"));
  EXPECT_FALSE(FileExists(FProject / "U3.rtf"));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cancelled. Scanned 1 of 3 units: 7 topics, 6 described (85.7%)."});
  EXPECT_FALSE(w.ScanStatus->isVisibleTo(&w));
  EXPECT_EQ(States(w), "111111");
}

// A folder: its units and its subfolders' in order of name, less the
// excluded ones; a second unit of a file name already written is a failure.
TEST_F(BatchScanTest, ScanFolderTakesSubfoldersExcludesAndRefusesASecondUnitOfAName) {
  TfrmMain& w = Window();
  NewProject(FProject / "Lib.hpj");
  Unit("B", "unit B;\r\ninterface\r\nimplementation\r\n");
  Unit("a/Main", "unit Main;\r\ninterface\r\nimplementation\r\n");
  Unit("b/Main", "unit Main;\r\ninterface\r\nimplementation\r\n");
  Unit("demos/Demo", "unit Demo;\r\ninterface\r\nimplementation\r\n");
  WriteFile(FProject / "src/notes.txt", "not a unit");
  // Set in the window, kept for the next start.
  TDialogSeam::QueueAnswer([](QDialog& dialog) {
    static_cast<TExcludesDialog&>(dialog).Editor->setPlainText(QStringLiteral("  demos \n\n*Test.pas\n"));
    return int(QDialog::Accepted);
  });
  w.actExcludes->trigger();
  EXPECT_EQ(w.ScanExcludes(), (std::vector<std::string>{"demos", "*Test.pas"}));

  TDialogSeam::setNextFileName(FProject / "src");
  w.actScanFolder->trigger();
  EXPECT_EQ(ListLines(), (std::vector<std::string>{"B.rtf", "Main.rtf"}));
  EXPECT_FALSE(FileExists(FProject / "Demo.rtf"));
  ASSERT_EQ(MessageRows().size(), 1u);
  EXPECT_EQ(MessageRows()[0], "Main.pas||would write Main.rtf as " + (FProject / "src/a/Main.pas") + " did; left out");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                            "Scanned 2 of 3 units: 2 topics, 0 described (0.0%). 1 failure, listed under Messages."});
}

QMimeData* Urls(const std::vector<std::string>& paths) {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const std::string& path : paths) urls << QUrl::fromLocalFile(ToQt(path));
  data->setUrls(urls);
  return data;
}

// Dropped on the window: units and folders are scanned as a batch; a
// project file is opened; a file that is no unit is a failure of the batch.
TEST_F(BatchScanTest, DroppedFilesAndFoldersAreScannedAndADroppedProjectIsOpened) {
  TfrmMain& w = Window();
  w.show();
  const std::string project = FProject / "Lib.hpj";
  WriteFile(project, "[FILES]\r\nOld.rtf\r\n");
  auto drop = [&](const std::vector<std::string>& paths) {
    std::unique_ptr<QMimeData> data(Urls(paths));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &dropped);
    return true;
  };
  const std::string unit = Unit("Dropped", "unit Dropped;\r\ninterface\r\nimplementation\r\n");
  Unit("more/Other", "unit Other;\r\ninterface\r\nimplementation\r\n");
  EXPECT_FALSE(drop({unit})) << "no project open: nothing to scan into";

  EXPECT_TRUE(drop({project}));
  EXPECT_EQ(w.Session().ProjectFile(), project);
  EXPECT_EQ(ListLines(), std::vector<std::string>{"Old.rtf"});

  WriteFile(FProject / "notes.txt", "plain text");
  EXPECT_TRUE(drop({unit, FProject / "src/more", FProject / "notes.txt"}));
  EXPECT_EQ(ListLines(), (std::vector<std::string>{"Old.rtf", "Dropped.rtf", "Other.rtf"}));
  ASSERT_EQ(MessageRows().size(), 1u);
  EXPECT_EQ(MessageRows()[0], "notes.txt||File \"" + (FProject / "notes.txt") +
                                  "\" is not a Delphi unit (no unit, program or library header).");
  EXPECT_EQ(BoxTexts().back(), "Scanned 2 of 3 units: 2 topics, 0 described (0.0%). 1 failure, listed under Messages.");
}

// Units of today's syntax read in a classic mode: each says so in the pane
// as it is scanned, and the summary counts them, as the bar shows only the last.
TEST_F(BatchScanTest, TheSummaryKeepsEveryUnitsHintTowardDelphi12) {
  TfrmMain& w = Window();
  NewProject(FProject / "Lib.hpj");
  const std::string generic = "unit G;\r\ninterface\r\ntype\r\n  TBox<T> = class\r\n  end;\r\nimplementation\r\n";
  const std::vector<std::string> units = {Unit("G1", generic), Unit("Plain", ThreeClasses("Plain")), Unit("G2", generic)};
  w.ScanUnitsExecute(units);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0], "Scanned 3 of 3 units: 9 topics, 6 described (66.7%). 2 units use today's syntax, "
                           "which the Delphi12 mode reads fully.");
  EXPECT_EQ(MessageRows(), (std::vector<std::string>{"G1.pas||G1.pas uses generics; Delphi12 reads it fully",
                                                     "G2.pas||G2.pas uses generics; Delphi12 reads it fully"}));
}

}  // namespace
}  // namespace qm::test
