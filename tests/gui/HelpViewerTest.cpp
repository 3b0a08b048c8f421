// The help viewer over hand-built topics (the reader has its own tests), and
// end to end from the main window over the example units.
#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>
#include <QFontInfo>
#include <future>
#include <map>

#include "GuiTestSupport.h"
#include "text/StringList.h"
#include "viewer/HelpBook.h"
#include "viewer/HelpViewer.h"
#include "compiler/Png.h"

namespace qm::test {
namespace {

using compiler::TInline;
using compiler::TLink;
using compiler::TParagraph;
using compiler::TTopic;
using compiler::TTopicFile;
using viewer::THelpBook;
using viewer::THelpViewer;

TInline Text(const std::string& text, bool code = false) {
  TInline piece;
  piece.Text = text;
  piece.Style.Code = code;
  return piece;
}

TInline Break() {
  TInline piece;
  piece.Kind = TInline::TKind::LineBreak;
  return piece;
}

TInline Hotspot(const std::string& text, const std::string& target, TLink::TKind kind = TLink::TKind::Jump,
                const std::string& file = {}, const std::string& window = {}) {
  TInline piece = Text(text);
  piece.Link = TLink{kind, target, file, window, 0, false};
  return piece;
}

TParagraph Para(std::vector<TInline> pieces, bool fixed = false) {
  TParagraph paragraph;
  paragraph.Inlines = std::move(pieces);
  paragraph.NonScrolling = fixed;
  return paragraph;
}

TTopic Topic(const std::string& id, const std::string& title, std::vector<std::string> keywords,
             std::vector<TParagraph> body) {
  TTopic topic;
  topic.Ids = {id};
  topic.Title = title;
  topic.Keywords = std::move(keywords);
  topic.Body = std::move(body);
  return topic;
}

// Two units in the writers' shape, a damaged file and one that cannot be read.
std::map<std::string, TTopicFile> Fixture(const std::string& folder) {
  std::map<std::string, TTopicFile> files;
  TTopicFile& lamps = files[folder + "Lamps.rtf"];
  lamps.Topics = {
      Topic("Lamps_Unit", "Lamps Unit", {"Units", "Lamps Unit"},
            {Para({Text("Lamps unit")}, true), Para({Text("Classes")}), Para({Hotspot("TLamp", "TLamp_Component")})}),
      Topic("TLamp_Component", "TLamp Component", {"Components", "TLamp"},
            {Para({Text("TLamp")}, true),
             Para({Hotspot("Methods", "Lamps_TLamp_Methods_Popup", TLink::TKind::Jump, "", "list"),
                   Text(" "), Hotspot("Hierarchy", "TLamp_Hierarchy", TLink::TKind::Popup)}),
             Para({Text("A lamp that glows when lit. See "), Hotspot("TDial", "TDial_Component"),
                   Text(" and "), Hotspot("Nowhere", "No_Such_Topic"), Text(".")})}),
      Topic("Lamps_TLamp_Methods_Popup", "Lamps_TLamp_Methods_Popup", {},
            {Para({Text("TLamp  Methods "), Break(), Hotspot("TLamp", "TLamp_Component")}, true),
             Para({Hotspot("Create", "TComponent_Create", TLink::TKind::Jump, "vcl5.hlp", "main")}),
             Para({Hotspot("Toggle", "TLamp_Toggle", TLink::TKind::Jump, "", "main")})}),
      Topic("TLamp_Toggle", "TLamp Toggle Method", {"Methods", "Toggle"},
            {Para({Text("procedure Toggle;", true)}), Para({Text("Switches the lamp over.")})}),
      Topic("TLamp_Hierarchy", "TLamp Hierarchy", {}, {Para({Text("TObject > TLamp")})}),
  };
  TTopicFile& dials = files[folder + "Dials.rtf"];
  dials.Topics = {
      Topic("Dials_Unit", "Dials Unit", {"Units", "Dials Unit"}, {Para({Text("Dials: round gauges.")})}),
      Topic("TDial_Component", "TDial Component", {"Components", "TDial"},
            {Para({Text("A dial with a needle; lamps glow beside it.")})}),
  };
  TTopicFile& torn = files[folder + "Torn.rtf"];
  torn.Topics = {Topic("Torn_Unit", "Torn Unit", {"Units"}, {Para({Text("What was read.")})})};
  torn.Problems = {{folder + "Torn.rtf", "Torn_Unit", "the file ends inside a group"}};
  return files;
}

class HelpViewerTest : public MainWindowTest {
 protected:
  // A viewer over the fixture; Gone.rtf is a folder, so it cannot be read.
  THelpViewer& OpenFixture(THelpBook::TReadBytes read = {}, bool wait = true) {
    compiler::THelpProject project;
    project.Path = FProject / "Lamps.hpj";
    for (const char* name : {"Lamps.rtf", "Dials.rtf", "Torn.rtf", "Gone.rtf"}) project.Files.push_back(FProject / name);
    std::filesystem::create_directory(FProject / "Gone.rtf");
    auto files = std::make_shared<std::map<std::string, TTopicFile>>(Fixture(FProject.Path()));
    for (const auto& [path, file] : *files) WriteFile(path, "{\\rtf1}");
    auto parse = [files](std::string_view, const std::string& path) { return files->at(path); };
    FViewer = std::make_unique<THelpViewer>();
    FViewer->Open(std::make_unique<THelpBook>(project, std::move(read), parse));
    if (wait) WaitLoaded(*FViewer);
    return *FViewer;
  }

  static void WaitLoaded(THelpViewer& viewer) {
    bool done = false;
    QObject::connect(&viewer, &THelpViewer::AllLoaded, &viewer, [&done] { done = true; });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(done) << "the topic files were not all read";
  }

  static std::string PageText(const THelpViewer& viewer) { return viewer.Page->toPlainText().toStdString(); }

  // The address of the link whose text is Text on the page.
  static QUrl LinkOn(QTextBrowser& browser, const QString& text) {
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next())
      for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().text() == text && it.fragment().charFormat().isAnchor())
          return QUrl(it.fragment().charFormat().anchorHref());
    ADD_FAILURE() << "no link " << text.toStdString();
    return {};
  }

  static void Click(QTextBrowser& browser, const QString& text) { emit browser.anchorClicked(LinkOn(browser, text)); }

  // The contents tree, a line per item indented by depth, every file opened.
  static std::string Tree(QTreeWidget& tree) {
    std::string out;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
      out += std::string(2 * static_cast<size_t>(depth), ' ') + item->text(0).toStdString() + "\n";
      for (int child = 0; child < item->childCount(); ++child) walk(item->child(child), depth + 1);
    };
    for (int row = 0; row < tree.topLevelItemCount(); ++row) {
      tree.expandItem(tree.topLevelItem(row));
      walk(tree.topLevelItem(row), 0);
    }
    return out;
  }

  std::unique_ptr<THelpViewer> FViewer;
};

TEST_F(HelpViewerTest, ContentsGroupUnitsClassesListsAndMembersAndNameWhatCouldNotBeRead) {
  THelpViewer& viewer = OpenFixture();
  EXPECT_EQ(Tree(*viewer.Contents),
            "Lamps Unit\n"
            "  TLamp\n"
            "    Methods\n"
            "      Toggle\n"
            "  TLamp Hierarchy\n"
            "Dials Unit\n"
            "  TDial\n"
            "Torn Unit\n"
            "  \u26A0 the file ends inside a group\n"
            "Gone.rtf\n"
            "  \u26A0 Cannot open file \"" + FProject / "Gone.rtf" + "\". Is a directory\n");
  // The viewer starts on the first unit; choosing an entry shows its topic.
  EXPECT_EQ(viewer.CurrentId(), "Lamps_Unit");
  viewer.Contents->setCurrentItem(viewer.Contents->topLevelItem(0)->child(0)->child(0)->child(0));
  EXPECT_EQ(viewer.CurrentId(), "TLamp_Toggle");
  EXPECT_NE(PageText(viewer).find("procedure Toggle;"), std::string::npos);

  // A damaged file shows what was read and a line naming the file and the problem.
  viewer.Contents->setCurrentItem(viewer.Contents->topLevelItem(2));
  EXPECT_NE(PageText(viewer).find("What was read."), std::string::npos);
  EXPECT_NE(PageText(viewer).find("Torn.rtf: the file ends inside a group"), std::string::npos);
  viewer.Contents->setCurrentItem(viewer.Contents->topLevelItem(3));
  EXPECT_NE(PageText(viewer).find("Gone.rtf: Cannot open file"), std::string::npos);
}

TEST_F(HelpViewerTest, TodaysTopicFilesHangMembersUnderTheirListsAndClasses) {
  // A Delphi 12 topic file, read by the real reader: qualified ids and
  // "Classes"/"Records" keywords, none of the classic writer's id endings.
  const std::string path = FProject / "Lib.Nested.rtf";
  WriteFile(path, ReadFile(std::string(QM_TEST_DATA) + "/modern/Lib.Nested.rtf"));
  compiler::THelpProject project;
  project.Path = FProject / "Nested.hpj";
  project.Files = {path};
  FViewer = std::make_unique<THelpViewer>();
  FViewer->Open(std::make_unique<THelpBook>(project));
  WaitLoaded(*FViewer);
  // The reader's note on the groups the writer leaves open may follow.
  const std::string tree = Tree(*FViewer->Contents);
  EXPECT_TRUE(tree.starts_with(
            "Lib.Nested Unit\n"
            "  TOuter\n"
            "    Methods\n"
            "      OuterWork\n"
            "      LaterWork\n"
            "    Properties\n"
            "      Inner\n"
            "  TOuter.TInner\n"
            "    Methods\n"
            "      InnerWork\n"
            "    Properties\n"
            "      Count\n"
            "  TOuter.TDeep\n"
            "    Methods\n"
            "      Probe\n"
            "  TAfter\n"
            "    Methods\n"
            "      AfterWork\n"))
      << tree;
}

TEST_F(HelpViewerTest, JumpsGoAcrossFilesAndBackAndForwardRetraceThem) {
  THelpViewer& viewer = OpenFixture();
  EXPECT_FALSE(viewer.actBack->isEnabled());
  Click(*viewer.Page, "TLamp");
  EXPECT_EQ(viewer.CurrentId(), "TLamp_Component");
  Click(*viewer.Page, "TDial");
  EXPECT_EQ(viewer.CurrentId(), "TDial_Component");
  EXPECT_EQ(viewer.Contents->currentItem()->text(0).toStdString(), "TDial");  // the contents follow

  viewer.actBack->trigger();
  EXPECT_EQ(viewer.CurrentId(), "TLamp_Component");
  viewer.actBack->trigger();
  EXPECT_EQ(viewer.CurrentId(), "Lamps_Unit");
  EXPECT_FALSE(viewer.actBack->isEnabled());
  viewer.actForward->trigger();
  EXPECT_EQ(viewer.CurrentId(), "TLamp_Component");
  // A new jump drops what lay ahead.
  Click(*viewer.Page, "Nowhere");
  EXPECT_EQ(viewer.CurrentId(), "TLamp_Component");
  EXPECT_EQ(viewer.StatusText(), "The topic \"No_Such_Topic\" is in none of the project's topic files.");
  viewer.actForward->trigger();
  EXPECT_EQ(viewer.CurrentId(), "TDial_Component");
}

TEST_F(HelpViewerTest, AJumpIntoAFileNotReadYetIsMadeWhenItArrives) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Whatever happens below, the loading thread is let go before the viewer ends.
  std::shared_ptr<void> letGo(nullptr, [&release](void*) { try { release.set_value(); } catch (...) {} });
  THelpViewer& viewer = OpenFixture(
      [released](const std::string& path) {
        if (path.ends_with("Dials.rtf")) released.wait();
        return ReadFileBytes(path);
      },
      false);
  EXPECT_EQ(viewer.CurrentId(), "Lamps_Unit");
  viewer.JumpTo("TDial_Component");
  EXPECT_EQ(viewer.CurrentId(), "Lamps_Unit");
  EXPECT_EQ(viewer.StatusText(), "Looking for the topic \"TDial_Component\"...");
  EXPECT_EQ(viewer.Contents->topLevelItem(1)->text(0).toStdString(), "Dials.rtf");  // by name until read
  letGo.reset();
  WaitLoaded(viewer);
  EXPECT_EQ(viewer.CurrentId(), "TDial_Component");
  EXPECT_EQ(viewer.Contents->topLevelItem(1)->text(0).toStdString(), "Dials Unit");
}

TEST(HelpBookTest, AWantedIdIsReadBeforeTheFilesAheadOfIt) {
  TTempDir folder;
  compiler::THelpProject project;
  auto files = std::make_shared<std::map<std::string, TTopicFile>>();
  for (std::string name : {"A", "B", "C"}) {
    const std::string path = folder / (name + ".rtf");
    WriteFile(path, "{\\rtf1 " + name + "_Topic}");
    project.Files.push_back(path);
    (*files)[path].Topics = {Topic(name + "_Topic", name, {}, {})};
  }
  THelpBook book(project, {}, [files](std::string_view, const std::string& path) { return files->at(path); });
  book.Want("C_Topic");
  std::vector<std::size_t> order;
  std::promise<void> done;
  book.LoadInBackground([&order](std::size_t file) { order.push_back(file); }, [&done] { done.set_value(); });
  ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
  // C first; every file is reported in list order afterwards, C again for the index.
  EXPECT_EQ(order, (std::vector<std::size_t>{2, 0, 1, 2}));
  EXPECT_EQ(book.Find("c_topic"), (viewer::TTopicRef{2, 0}));
}

TEST_F(HelpViewerTest, PopupsShowOverTheTopicAndCloseOnEscOrAClickOutside) {
  THelpViewer& viewer = OpenFixture();
  viewer.show();
  Click(*viewer.Page, "TLamp");
  Click(*viewer.Page, "Hierarchy");
  viewer::TTopicPopup* popup = viewer.Popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Browser->toPlainText().toStdString(), "TObject > TLamp");
  EXPECT_EQ(viewer.CurrentId(), "TLamp_Component");  // the topic stays underneath
  EXPECT_LT(popup->width(), viewer.width());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(popup->Browser, &escape);  // where the keys go: the popup's text has focus
  QApplication::processEvents();
  EXPECT_EQ(viewer.Popup(), nullptr);

  // A member list opens as a small window too; its jumps lead the main page.
  Click(*viewer.Page, "Methods");
  popup = viewer.Popup();
  ASSERT_NE(popup, nullptr);
  Click(*popup->Browser, "Toggle");
  EXPECT_EQ(viewer.CurrentId(), "TLamp_Toggle");
  EXPECT_EQ(viewer.Popup(), nullptr);

  viewer.actBack->trigger();
  Click(*viewer.Page, "Hierarchy");
  popup = viewer.Popup();
  ASSERT_NE(popup, nullptr);
  const QPoint outside(popup->width() + 20, popup->height() + 20);
  QMouseEvent press(QEvent::MouseButtonPress, outside, popup->mapToGlobal(outside), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(popup, &press);
  QApplication::processEvents();
  EXPECT_EQ(viewer.Popup(), nullptr);
}

TEST_F(HelpViewerTest, OtherHelpFilesAndWebLinksOpenInTheBrowser) {
  THelpViewer& viewer = OpenFixture();
  viewer.show();
  Click(*viewer.Page, "TLamp");
  Click(*viewer.Page, "Methods");
  ASSERT_NE(viewer.Popup(), nullptr);
  Click(*viewer.Popup()->Browser, "Create");
  ASSERT_EQ(FOpened.size(), 1u);
  EXPECT_EQ(FOpened[0].rfind("https://", 0), 0u) << FOpened[0];
  EXPECT_NE(FOpened[0].find("TComponent.Create"), std::string::npos) << FOpened[0];
  EXPECT_EQ(viewer.CurrentId(), "TLamp_Component");

  // A macro that names a web address is a web link; other macros are text.
  TLink web{TLink::TKind::Jump, "ExecFile(https://example.org/lamps)", "", "", 0, true};
  EXPECT_EQ(viewer::LinkUrl(web), QUrl("https://example.org/lamps"));
  TLink macro{TLink::TKind::Jump, "CloseWindow(main)", "", "", 0, true};
  EXPECT_TRUE(viewer::LinkUrl(macro).isEmpty());
  TLink unknown{TLink::TKind::Jump, "Foo_Bar", "other.hlp", "", 0, false};
  EXPECT_TRUE(viewer::LinkUrl(unknown).isEmpty());
}

TEST_F(HelpViewerTest, SearchRanksTitlesOverKeywordsOverTextAndIndexFilters) {
  THelpViewer& viewer = OpenFixture();
  struct Case {
    const char* query;
    std::vector<std::string> titles;
  } cases[] = {
      {"dial", {"Dials Unit", "TDial Component", "TLamp Component"}},  // titles before text
      {"LAMP glow", {"TLamp Component", "TDial Component"}},  // every word, any case
      {"toggle", {"TLamp Toggle Method", "TLamp Methods"}},  // a list is named by its heading
      {"needle gauges", {}},
  };
  for (const Case& c : cases) {
    viewer.SearchBox->setText(c.query);
    viewer.RunSearch();
    std::vector<std::string> titles;
    for (int row = 0; row < viewer.SearchResults->count(); ++row)
      titles.push_back(viewer.SearchResults->item(row)->text().toStdString());
    EXPECT_EQ(titles, c.titles) << c.query;
  }
  viewer.SearchBox->setText("toggle");
  viewer.RunSearch();
  viewer.SearchResults->setCurrentRow(0);
  EXPECT_EQ(viewer.CurrentId(), "TLamp_Toggle");

  viewer.IndexFilter->setText("la");
  EXPECT_EQ(viewer.IndexedKeywords(), (QStringList{"Lamps Unit", "TLamp"}));
  viewer.IndexFilter->setText("");
  EXPECT_EQ(viewer.IndexedKeywords(),
            (QStringList{"Components", "Dials Unit", "Lamps Unit", "Methods", "TDial", "TLamp", "Toggle", "Units"}));
  // A keyword of several topics lists them and shows the first.
  viewer.ChooseKeyword(static_cast<int>(viewer.IndexedKeywords().indexOf("Units")));
  EXPECT_EQ(viewer.IndexTopics->count(), 3);
  EXPECT_EQ(viewer.CurrentId(), "Lamps_Unit");
  viewer.IndexTopics->setCurrentRow(1);
  EXPECT_EQ(viewer.CurrentId(), "Dials_Unit");
}

// A 2 x 2 picture: top row red, blue; bottom row green, white.
TEST(TopicPageTest, PicturesDrawTheirTopRowFirstInEachForm) {
  compiler::TPicture device;
  device.Format = compiler::TPicture::TFormat::WindowsBitmap;
  device.Width = device.Height = 2;
  device.BitsPerPixel = 32;
  device.BytesPerLine = 8;
  device.Data = std::string("\x00\x00\xff\x00\xff\x00\x00\x00\x00\xff\x00\x00\xff\xff\xff\x00", 16);

  compiler::TPicture dib;
  dib.Format = compiler::TPicture::TFormat::Dib;
  std::string header(40, '\0');
  header[0] = 40;
  header[4] = 2;   // width
  header[8] = 2;   // height > 0: the bottom row comes first
  header[12] = 1;  // planes
  header[14] = 24;
  // Rows padded to 4 bytes: bottom (green, white), then top (red, blue).
  dib.Data = header + std::string("\x00\xff\x00\xff\xff\xff\x00\x00\x00\x00\xff\xff\x00\x00\x00\x00", 16);

  for (const compiler::TPicture& picture : {device, dib}) {
    const QImage image = viewer::PictureImage(picture, {});
    ASSERT_EQ(image.size(), QSize(2, 2));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(0, 1), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));
  }
  compiler::TPicture cut = dib;
  cut.Data.resize(30);
  EXPECT_TRUE(viewer::PictureImage(cut, {}).isNull());
}

TEST(TopicPageTest, ThePreviewDrawsWhatTheSiteWritesUnderTheSameSizeCap) {
  // One-bit device bitmaps: wide but within the cap (once refused by the
  // preview alone), and one pixel over the cap (refused by both).
  struct {
    int Width;
    int Height;
    bool Drawn;
  } cases[] = {{9000, 8, true}, {4097, 4096, false}};
  for (const auto& c : cases) {
    compiler::TPicture picture;
    picture.Format = compiler::TPicture::TFormat::WindowsBitmap;
    picture.Width = c.Width;
    picture.Height = c.Height;
    picture.BitsPerPixel = 1;
    picture.BytesPerLine = (c.Width + 15) / 16 * 2;
    picture.Data.assign(static_cast<std::size_t>(picture.BytesPerLine) * static_cast<std::size_t>(c.Height), '\xff');
    compiler::TWebPicture web;
    std::string error;
    EXPECT_EQ(compiler::ToWebPicture(picture, picture.Data, web, error), c.Drawn) << c.Width << " x " << c.Height;
    const QImage image = viewer::PictureImage(picture, {});
    EXPECT_EQ(!image.isNull(), c.Drawn) << c.Width << " x " << c.Height;
    if (c.Drawn) {
      EXPECT_EQ(image.size(), QSize(c.Width, c.Height));
    }
  }
  // {bmc name}: looked for folder by folder; a folder of that name is passed over.
  TTempDir first, second;
  std::filesystem::create_directory(first / "icon.bmp");
  std::string bmp("BM\x3e\0\0\0\0\0\0\0\x36\0\0\0", 14);
  std::string header(40, '\0');
  header[0] = 40;
  header[4] = header[8] = 1;  // one pixel
  header[12] = 1;
  header[14] = 24;
  WriteFile(second / "icon.bmp", bmp + header + std::string("\x00\x00\xff\x00", 4));
  compiler::TPicture reference;
  reference.Format = compiler::TPicture::TFormat::FileReference;
  reference.FileName = "icon.bmp";
  EXPECT_TRUE(viewer::PictureImage(reference, {first.Path()}).isNull());
  const QImage icon = viewer::PictureImage(reference, {first.Path(), second.Path()});
  ASSERT_EQ(icon.size(), QSize(1, 1));
  EXPECT_EQ(icon.pixel(0, 0), qRgb(255, 0, 0));
}

TEST(TopicPageTest, CodeIsFixedPitchAndTheFixedRegionIsSetOff) {
  TTopic topic = Topic("T", "T", {}, {Para({Text("TLamp.Toggle")}, true), Para({Text("Declaration "), Text("procedure Toggle;", true)})});
  const viewer::TPage page = viewer::RenderTopic(topic, {}, {});
  QTextDocument document;
  document.setDefaultStyleSheet(viewer::PageStyleSheet());
  document.setHtml(page.Html);
  std::map<std::string, bool> fixed;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      fixed[it.fragment().text().trimmed().toStdString()] =
          QFontInfo(it.fragment().charFormat().font()).fixedPitch() ||
          it.fragment().charFormat().fontFamilies().toStringList().contains("Courier New");
  EXPECT_EQ(fixed, (std::map<std::string, bool>{{"TLamp.Toggle", false}, {"Declaration", false}, {"procedure Toggle;", true}}));
  EXPECT_NE(page.Html.indexOf("bgcolor"), -1);
  EXPECT_LT(page.Html.indexOf("bgcolor"), page.Html.indexOf("TLamp.Toggle"));
  EXPECT_GT(page.Html.indexOf("</table>"), page.Html.indexOf("TLamp.Toggle"));
  EXPECT_LT(page.Html.indexOf("</table>"), page.Html.indexOf("Declaration"));
}

// Whether the page shows a picture.
bool HasPicture(QTextBrowser& browser) {
  for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) return true;
  return false;
}

TEST_F(HelpViewerTest, PreviewShowsTheExamplesAsListedWithoutSavingAndAgainAfterAnotherScan) {
  NewProject(FProject / "Example.hpj");
  for (const char* unit : {"Blinkers.pas", "ShapeKit.pas"})
    WriteFile(FProject / unit, ReadFile(std::string(QM_SOURCE_DIR) + "/examples/" + unit));
  ScanUnit(FProject / "Blinkers.pas");
  ASSERT_TRUE(Window().actPreview->isEnabled());
  Window().actPreview->trigger();
  THelpViewer* viewer = Window().Viewer();
  ASSERT_NE(viewer, nullptr);
  WaitLoaded(*viewer);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_FALSE(FileExists(FProject / "Example.hpj"));
  ASSERT_EQ(viewer->Contents->topLevelItemCount(), 1);
  EXPECT_EQ(viewer->Contents->topLevelItem(0)->text(0).toStdString(), "Blinkers Unit");
  EXPECT_EQ(viewer->CurrentId(), "Blinkers_Unit");

  Click(*viewer->Page, "TLamp");
  EXPECT_EQ(viewer->CurrentId(), "TLamp_Component");
  EXPECT_TRUE(HasPicture(*viewer->Page));
  Click(*viewer->Page, "Methods");
  ASSERT_NE(viewer->Popup(), nullptr);
  EXPECT_NE(viewer->Popup()->Browser->toPlainText().indexOf("Toggle"), -1);
  Click(*viewer->Popup()->Browser, "Toggle");
  EXPECT_EQ(viewer->CurrentId(), "TLamp_Toggle");
  EXPECT_NE(PageText(*viewer).find("procedure Toggle;"), std::string::npos);

  viewer->SearchBox->setText("blink count");
  viewer->RunSearch();
  ASSERT_GT(viewer->SearchResults->count(), 0);
  EXPECT_EQ(viewer->SearchResults->item(0)->text().toStdString(), "TBlinker BlinkCount Property");
  viewer->actBack->trigger();
  EXPECT_EQ(viewer->CurrentId(), "TLamp_Component");

  // Another scan, then Preview again: the new list, the same topic on screen.
  ScanUnit(FProject / "ShapeKit.pas");
  Window().actPreview->trigger();
  ASSERT_EQ(Window().Viewer(), viewer);
  WaitLoaded(*viewer);
  ASSERT_EQ(viewer->Contents->topLevelItemCount(), 2);
  EXPECT_EQ(viewer->Contents->topLevelItem(1)->text(0).toStdString(), "ShapeKit Unit");
  EXPECT_EQ(viewer->CurrentId(), "TLamp_Component");
  EXPECT_FALSE(FileExists(FProject / "Example.hpj"));
}

}  // namespace
}  // namespace qm::test
