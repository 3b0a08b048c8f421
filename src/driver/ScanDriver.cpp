/*
 * Runs one unit scan for the help generator's window. The scan actions are switched off and a busy
 * cursor is shown, then the parser loads a unit and the topic file is written beside the project,
 * class by class. For each class, the non-private properties, methods and events are counted and
 * their link template lines collected, and the counts decide which topic groups get written. After
 * the closing brace, the scan objects are released and the template is written if the window asks
 * for it. Any failure is held until the actions are enabled again, then rethrown.
 */
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "driver/HelpGenerator.h"
#include "driver/UnitText.h"
#include "parser/EParser.h"
#include "rtf/ClassItems.h"
#include "scanner/PasScanner.h"
#include "text/FileStream.h"
#include "text/Paths.h"

namespace qm {

namespace {

// The actions a scan switches off, in the order it switches them.
constexpr TAppAction kScanLocked[] = {TAppAction::ScanUnit, TAppAction::SaveProject,
                                      TAppAction::NewProject, TAppAction::Exit,
                                      TAppAction::OpenProject};

enum class TCountedKind { Property, Method, Event };

// Whether a counted member also gets a link template line.
bool GetsTemplateLine(TCountedKind kind, std::string_view declaration) {
  // A method that overrides gets no template line. A property or event gets one only when its
  // declaration part holds a colon.
  switch (kind) {
    case TCountedKind::Method:
      return declaration.find("override") == std::string_view::npos;
    case TCountedKind::Property:
    case TCountedKind::Event:
      return declaration.find(':') != std::string_view::npos;
  }
  // Reached only for a value outside the three enumerators.
  return false;
}

// Counts the non-private members of one list and collects their template lines.
std::int32_t CountAndCollect(const TStringList& members, TCountedKind kind,
                             const std::string& className, const std::string& helpFileName,
                             TStringList& templateLines) {
  std::int32_t count = 0;
  for (const std::string& entry : members.Lines()) {
    if (IsPrivateMember(entry)) continue;
    // Every non-private member is counted, including one that gets no template line.
    ++count;
    if (GetsTemplateLine(kind, DeclarationPartView(entry))) {
      const std::string_view name = MemberNameView(entry);
      std::string line;
      line.reserve(2 * name.size() + className.size() + helpFileName.size() + 3);
      line.append(name).append("=").append(className).append("_").append(name).append("@").append(helpFileName);
      templateLines.Add(std::move(line));
    }
  }
  return count;
}

}  // namespace

void THelpGenerator::actScanUnitExecute() {
  // These actions are enabled again after the try, whether the scan succeeds, fails or loads
  // nothing.
  for (TAppAction action : kScanLocked) FWindow.SetActionEnabled(action, false);
  FWindow.SetBusyCursor(true);

  std::exception_ptr failure;
  // Cleared before the try, so a failed scan never reports a template.
  FTemplateWritten = false;
  try {
    FParser = std::make_unique<TParser>(FWindow);
    // When LoadUnit returns false, nothing is written and only the parser is released.
    if (FParser->LoadUnit()) {
      // The project's folder plus the unit's file name with ".rtf": project C:\Help\Proj.hpj and
      // unit D:\Src\Foo.pas give C:\Help\Foo.rtf.
      FRtfFileName = IncludeTrailingPathDelimiter(ExtractFilePath(FProjectFileName)) +
                     ChangeFileExt(ExtractFileName(FParser->FileName), ".rtf");
      FWindow.ListAppend(ExtractFileName(FRtfFileName));
      FParser->ExtractClasses();

      FDescriptionCache.reset();
      FScanner = std::make_unique<TPasScanner>();
      FUnitText = JoinLinesCrlf(std::move(FParser->FileBytes));
      // The scanner holds a pointer into FUnitText, so the text must stay unchanged until the
      // scanner is released.
      FScanner->SetSource(FUnitText.c_str());

      FRtfStream = std::make_unique<TFileStream>(FRtfFileName);
      WriteRtfHeader();
      WriteUnitTopic();

      TStringList templateLines;
      std::string helpFileName = ChangeFileExt(ExtractFileName(FProjectFileName), ".hlp");
      for (int classIndex = 0; classIndex < FParser->Classes.Count(); ++classIndex) {
        // Pending window events are handled once per class.
        FWindow.ProcessMessages();
        const std::string className = FParser->Classes[classIndex];
        FEventCount = 0;
        FMethodCount = 0;
        FPropertyCount = 0;
        {
          const std::shared_ptr<const TClassItems> shared = ClassItemsOf(FParser->Classes.Objects(classIndex));
          const TClassItems& items = *shared;
          FPropertyCount = CountAndCollect(items.Properties, TCountedKind::Property, className,
                                           helpFileName, templateLines);
          FMethodCount = CountAndCollect(items.Methods, TCountedKind::Method, className,
                                         helpFileName, templateLines);
          FEventCount = CountAndCollect(items.Events, TCountedKind::Event, className,
                                        helpFileName, templateLines);
        }
        // Topics are written as methods, events, then properties, while the template lines were
        // collected as properties, methods, then events.
        WriteClassTopic(className);
        if (FMethodCount > 0) WriteMethodTopics(className, classIndex);
        if (FEventCount > 0) WriteEventTopics(className, classIndex);
        if (FPropertyCount > 0) WritePropertyTopics(className, classIndex);
      }

      // The brace closing the RTF document must be written before the stream is closed.
      FRtfText.assign(1, '}');
      WriteRtfText();
      FRtfStream->Close();
      FRtfStream.reset();
      FParser.reset();
      // The scanner is released before FUnitText is cleared, since it points into that text.
      FScanner.reset();
      FDescriptionCache.reset();
      FUnitText.clear();

      // Through a temporary file, so a template is complete or not written at all.
      if (templateLines.Count() > 0 && FWindow.ProduceTemplateChecked()) {
        WriteFileAtomically(ChangeFileExt(FRtfFileName, ".txt"), templateLines.Text());
        FTemplateWritten = true;
      }
    } else {
      FParser.reset();
    }
  } catch (...) {
    failure = std::current_exception();
    // ReleaseScanObjects frees whatever the scan had created before it failed.
    ReleaseScanObjects();
  }

  for (TAppAction action : kScanLocked) FWindow.SetActionEnabled(action, true);
  FWindow.SetBusyCursor(false);
  FWindow.ShowFinished("Finished");
  // Rethrown only after the actions and cursor are restored, so the window is never left locked.
  if (failure) std::rethrow_exception(failure);
}

}  // namespace qm
