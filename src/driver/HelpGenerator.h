#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "driver/StandardList.h"
#include "services/WindowServices.h"
#include "text/StringList.h"
#include "text/WriteStream.h"

namespace qm {

class TParser;
class TPasScanner;
class TPasTokenKindSet;
struct TLookupCache;
struct TLookupCacheDeleter {
  void operator()(TLookupCache* cache) const;
};

// A topic written with the placeholder instead of a description.
struct TPlaceholderNote {
  std::string Kind;       // "unit", "class", "method", "event" or "property"
  std::string TopicId;    // the topic's # footnote
  std::string ClassName;  // empty for the unit topic
  std::string MemberName; // empty for unit and class topics
};

// The help generator behind the main window: the open project, the options
// and the state of a running scan. It reaches the window only through
// IWindowServices, so it runs the same under the desktop window, the command
// line and the tests. Handlers raise EAppError; the front end reports it.
class THelpGenerator {
 public:
  // StandardFolder: where the standard member lists are (the executable's folder).
  THelpGenerator(IWindowServices& window, std::string standardFolder);
  ~THelpGenerator();
  THelpGenerator(const THelpGenerator&) = delete;
  THelpGenerator& operator=(const THelpGenerator&) = delete;

  // Standard member list. FormCreate selects version 5 and loads its list.
  void FormCreate();
  void SelectDelphiVersion(int tag);
  void LoadStandardList();
  // The target of the first line whose name matches, untrimmed; empty when none.
  std::string StandardValue(const std::string& memberName) const;

  // Help project files.
  void actNewProjectExecute();
  void actOpenProjectExecute();
  void actSaveProjectExecute();
  void FListDblClick();
  // The text of the project file for the current list and project path.
  std::string ComposeProjectFile();

  // The scan of one unit.
  void actScanUnitExecute();

  // Topic writers.
  void WriteRtfText();
  void WriteRtfHeader();
  static std::string LoadPictureRtf();
  void WriteUnitTopic();
  void WriteClassTopic(const std::string& className);
  std::string FindClassComment(const std::string& className);
  std::string FindMemberComment(const std::string& className, const std::string& memberName,
                                const TPasTokenKindSet& keywords);
  void WriteMethodTopics(const std::string& className, int classIndex);
  void WriteEventTopics(const std::string& className, int classIndex);
  void WritePropertyTopics(const std::string& className, int classIndex);

  IWindowServices& Window() { return FWindow; }

  // Working fields shared by the driver and the topic writers.
  std::string FRtfText;
  std::unique_ptr<TWriteStream> FRtfStream;
  std::unique_ptr<TParser> FParser;
  std::unique_ptr<TPasScanner> FScanner;
  std::string FUnitText;  // the scanner's text; lives as long as FScanner
  // What the description lookups learned of FUnitText in one pass; released
  // (ReleaseDescriptionIndex) whenever FUnitText or FScanner changes.
  std::unique_ptr<TLookupCache, TLookupCacheDeleter> FDescriptionCache;
  std::int32_t FEventCount = 0;
  std::int32_t FMethodCount = 0;
  std::int32_t FPropertyCount = 0;
  std::int32_t FDelphiVersion = 5;
  std::string FRtfFileName;
  std::string FProjectFileName;
  TStandardList FStandardList;
  std::string FStandardFolder;
  // Whether the last scan wrote its link template.
  bool FTemplateWritten = false;

  // Told of every topic written with the placeholder (coverage reports).
  std::function<void(const TPlaceholderNote&)> OnPlaceholder;

 private:
  void ReleaseScanObjects();

  IWindowServices& FWindow;
};

// The description placeholder.
inline constexpr const char* kNoDescription = "!!! ENTER DESCRIPTION HERE";

}  // namespace qm
