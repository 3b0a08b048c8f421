#pragma once
#include <memory>
#include <string>
#include <vector>

#include "driver/HelpGenerator.h"
#include "parser/EParser.h"
#include "scanner/PasScanner.h"
#include "services/HeadlessWindow.h"
#include "text/WriteStream.h"

namespace qm::test {

// A generator set up the way the scan sets it up before calling a writer:
// a parser with a unit name and hand-made lists, a scanner over the unit's
// text and a string stream in place of the RTF file.
class TWriterRig {
 public:
  explicit TWriterRig(std::string unitName, std::string unitText = {},
                      std::string standardFolder = {})
      : Gen(Window, std::move(standardFolder)) {
    Gen.FParser = std::make_unique<TParser>(Window);
    Gen.FParser->UnitName = std::move(unitName);
    Gen.FUnitText = std::move(unitText);
    Gen.FScanner = std::make_unique<TPasScanner>();
    Gen.FScanner->SetSource(Gen.FUnitText.c_str());
    auto stream = std::make_unique<TStringStream>();
    FOut = stream.get();
    Gen.FRtfStream = std::move(stream);
    Gen.OnPlaceholder = [this](const TPlaceholderNote& note) { Notes.push_back(note); };
  }

  // Appends a class with its member lines; returns its index.
  int AddClass(const std::string& name, const std::vector<std::string>& memberLines) {
    auto members = std::make_unique<TStringList>();
    for (const std::string& line : memberLines) members->Add(line);
    return Gen.FParser->Classes.AddObject(name, std::move(members));
  }

  void SetStandard(const std::string& text) { Gen.FStandardList.SetText(text); }

  // Everything written so far.
  const std::string& Output() const { return FOut->Data(); }
  // What the next writer call adds.
  std::string Take() {
    std::string added = FOut->Data().substr(FTaken);
    FTaken = FOut->Data().size();
    return added;
  }

  THeadlessWindow Window;
  THelpGenerator Gen;
  std::vector<TPlaceholderNote> Notes;

 private:
  TStringStream* FOut = nullptr;
  size_t FTaken = 0;
};

}  // namespace qm::test
