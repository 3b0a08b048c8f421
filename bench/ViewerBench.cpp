// The help viewer on a large project: 1,000 topic files of 45 topics each
// (a unit topic and four classes with their member lists, members and class
// picture, in the topic writers' shape). Opening must not wait for all of
// them: the first page is shown from the first file, the rest are read on
// the viewer's loading thread. Also measured: reading all of them (the
// index and search complete), a search over the full index, and a page of
// the last file.
// Needs the window: cmake --preset bench -DQM_BUILD_GUI=ON.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "compiler/HelpModel.h"
#include "text/FileStream.h"
#include "viewer/HelpBook.h"
#include "viewer/HelpViewer.h"

namespace {

constexpr int kFiles = 1000;
constexpr int kClasses = 4;

std::string Footnotes(const std::string& id, const std::string& title, const std::string& keywords) {
  std::string text = "{\\plain\\f1\\fs20\\super #{\\footnote \\plain {\\super #} " + id + "}}";
  text += "{\\plain\\f1\\fs20\\super ${\\footnote \\plain {\\super $} " + title + "}}";
  if (!keywords.empty()) text += "{\\plain\\f1\\fs20\\super K{\\footnote \\plain {\\super K} " + keywords + "}}";
  return text;
}

std::string Heading(const std::string& text) {
  return "{\\keepn{\\sb0\\sl\\sa120 \\plain\\f0\\fs24\\cf12\\cb0\\b\\inaut " + text + "\\par}\\pard\n";
}

std::string Section(const std::string& caption, const std::string& body, bool code = false) {
  return "\\sb100\\sl\\sa0 \\plain\\f0\\fs20\\cf0\\cb0\\b " + caption + "\\par\n\\sb0\\sl\\sa0 \\plain" +
         (code ? "\\f1" : "\\f0") + "\\fs20\\cf0\\cb0\\inaut " + body + "\\par\n";
}

std::string Link(const std::string& text, const std::string& target) {
  return "{\\uldb " + text + "{\\v " + target + "}}";
}

std::string Picture() {
  std::string hex;
  for (int pixel = 0; pixel < 24 * 24; ++pixel) hex += pixel % 7 == 0 ? "80400000" : "ffffff00";
  return "{\\pict\\wbitmap0\\wbmbitspixel32\\wbmplanes1\\wbmwidthbytes96\\picw24\\pich24\\picwgoal360\\pichgoal360\n" +
         hex + "}";
}

// One unit's topic file: 1 + 4 x (class, 3 lists, 3 methods, 1 event, 3 properties) = 45 topics.
std::string TopicFile(int unit) {
  const std::string name = "Unit" + std::to_string(unit);
  std::string rtf = "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil\\charset0 Arial;}{\\f1\\fnil\\charset0 Courier New;}}"
                    "{\\colortbl\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\n";
  rtf += Footnotes(name + "_Unit", name + " Unit", "Units;" + name + " Unit") + Heading(name + " unit");
  std::string classes;
  for (int c = 0; c < kClasses; ++c) classes += Link("T" + name + "Class" + std::to_string(c), "T" + name + "Class" + std::to_string(c) + "_Component") + "\\par ";
  rtf += Section("Classes", classes) + "}\\page\n";
  for (int c = 0; c < kClasses; ++c) {
    const std::string cls = "T" + name + "Class" + std::to_string(c);
    rtf += Footnotes(cls + "_Component", cls + " Component", "Components;" + cls) + Heading(Picture() + " " + cls);
    rtf += Section("Description", "A generated class of unit " + name + " that draws, counts and reports its state.") + "}\\page\n";
    const struct {
      const char* list;
      const char* kind;
      const char* word;
      int count;
    } lists[] = {{"Methods", "Method", "Methods", 3}, {"Events", "Event", "Events", 1}, {"Properties", "Property", "Properties", 3}};
    for (const auto& list : lists) {
      const std::string listId = name + "_" + cls + "_" + list.list + "_Popup";
      rtf += Footnotes(listId, listId, "") + Heading(cls + " " + list.list);
      for (int m = 0; m < list.count; ++m) rtf += Link(std::string(list.kind) + std::to_string(m), cls + "_" + list.kind + std::to_string(m) + ">main") + "\\par ";
      rtf += "}\\page\n";
      for (int m = 0; m < list.count; ++m) {
        const std::string member = std::string(list.kind) + std::to_string(m);
        rtf += Footnotes(cls + "_" + member, cls + " " + member + " " + list.kind, std::string(list.word) + ";" + member);
        rtf += Heading(cls + "." + member);
        rtf += Section("Applies To", Link(cls, cls + "_Component"));
        rtf += Section("Declaration", "procedure " + member + "(Sender: TObject; Count: Integer);", true);
        rtf += Section("Description", "Does the work of " + member + " for " + cls + " and tells the owner when it is done.") + "}\\page\n";
      }
    }
  }
  return rtf + "}";
}

class TProject {
 public:
  TProject() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qmviewer.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FFolder = pattern + "/";
    FProject.Path = FFolder + "Big.hpj";
    for (int unit = 0; unit < kFiles; ++unit) {
      const std::string path = FFolder + "Unit" + std::to_string(unit) + ".rtf";
      const std::string rtf = TopicFile(unit);
      FBytes += rtf.size();
      qm::WriteFileAtomically(path, rtf);
      FProject.Files.push_back(path);
    }
  }
  ~TProject() {
    std::error_code ignored;
    std::filesystem::remove_all(FFolder, ignored);
  }
  const qm::compiler::THelpProject& Project() const { return FProject; }
  std::size_t Bytes() const { return FBytes; }

 private:
  std::string FFolder;
  std::size_t FBytes = 0;
  qm::compiler::THelpProject FProject;
};

const TProject& Project() {
  static TProject project;
  return project;
}

void WaitAllLoaded(qm::viewer::THelpViewer& viewer) {
  bool done = viewer.Book()->AllLoaded();
  QObject::connect(&viewer, &qm::viewer::THelpViewer::AllLoaded, &viewer, [&done] { done = true; });
  while (!done) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// From nothing to the viewer on screen with its first page: what Preview costs.
void BM_OpenViewer(benchmark::State& state) {
  const TProject& project = Project();
  std::size_t topics = 0;
  std::size_t problems = 0;
  for (auto _ : state) {
    auto viewer = std::make_unique<qm::viewer::THelpViewer>();
    viewer->Open(std::make_unique<qm::viewer::THelpBook>(project.Project()));
    viewer->show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(viewer->CurrentId());
    state.PauseTiming();
    WaitAllLoaded(*viewer);
    topics = problems = 0;
    for (std::size_t file = 0; file < viewer->Book()->FileCount(); ++file) {
      topics += viewer->Book()->SummaryIfLoaded(file)->Topics.size();
      problems += viewer->Book()->SummaryIfLoaded(file)->Problems.size();
    }
    viewer.reset();
    state.ResumeTiming();
  }
  state.counters["files"] = kFiles;
  state.counters["topics"] = static_cast<double>(topics);
  state.counters["problems"] = static_cast<double>(problems);
  state.counters["MB"] = static_cast<double>(project.Bytes()) / 1e6;
}
BENCHMARK(BM_OpenViewer)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every file read on the loading thread, the index built: the time until
// index and search are complete.
void BM_ReadAllInBackground(benchmark::State& state) {
  const TProject& project = Project();
  for (auto _ : state) {
    auto viewer = std::make_unique<qm::viewer::THelpViewer>();
    viewer->Open(std::make_unique<qm::viewer::THelpBook>(project.Project()));
    WaitAllLoaded(*viewer);
    state.PauseTiming();
    viewer.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReadAllInBackground)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Right after opening, a jump to a topic of the last file: the loading
// thread looks for the files that name it first, so the jump does not wait
// for the 998 files before it.
void BM_JumpIntoUnreadFile(benchmark::State& state) {
  const TProject& project = Project();
  for (auto _ : state) {
    state.PauseTiming();
    auto viewer = std::make_unique<qm::viewer::THelpViewer>();
    viewer->Open(std::make_unique<qm::viewer::THelpBook>(project.Project()));
    state.ResumeTiming();
    viewer->JumpTo("TUnit999Class3_Property2");
    while (viewer->CurrentId() != "TUnit999Class3_Property2") QApplication::processEvents(QEventLoop::AllEvents, 1);
    state.PauseTiming();
    viewer.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_JumpIntoUnreadFile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// A search over all 45,000 topics, and a page from a file not read lately
// (ten files in turn, more than the viewer keeps).
void BM_SearchAndLastPage(benchmark::State& state) {
  const TProject& project = Project();
  auto viewer = std::make_unique<qm::viewer::THelpViewer>();
  viewer->Open(std::make_unique<qm::viewer::THelpBook>(project.Project()));
  WaitAllLoaded(*viewer);
  const bool search = state.range(0) == 0;
  std::size_t found = 0;
  int unit = 990;
  for (auto _ : state) {
    if (search) {
      found = viewer->Book()->Search("owner method2", 500).size();
    } else {
      viewer->JumpTo("TUnit" + std::to_string(unit) + "Class3_Property2");
      unit = unit == 999 ? 990 : unit + 1;
    }
  }
  if (search) state.counters["hits"] = static_cast<double>(found);
}
BENCHMARK(BM_SearchAndLastPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
