#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/UnitModel.h"
#include "parser/OffsetMap.h"
#include "parser/PlacedMessages.h"
#include "services/WindowServices.h"

namespace qm {

// Reads a unit's interface section into a TUnitModel: the text up to the
// word IMPLEMENTATION without comments (PrepareText), then its constants,
// routines, types and classes with their members (ExtractClasses). Takes
// bytes, opens nothing; stray closing brackets go to Messages (may be null)
// and the walk goes on.
class TParser {
 public:
  explicit TParser(IMessageSink* messages);
  // Its message sink points back at it.
  TParser(const TParser&) = delete;
  TParser& operator=(const TParser&) = delete;

  // The whole reading: name and file from Path, the model from Bytes.
  void Read(const std::string& path, const std::string& bytes);
  // Runs the comment stripper over Bytes into PreparedText.
  void PrepareText(const std::string& bytes);
  // Fills Unit's lists from PreparedText.
  void ExtractClasses();

  std::string PreparedText;
  TUnitModel Unit;

 private:
  // Decides the visibility of the members before the first visibility word.
  enum class TBodyKind { Class, Interface, Object };

  void ReadTypeDeclaration(std::string_view name, int& pos);
  void ReadVariable(std::string_view name, int& pos);
  void AddClass(std::string_view name, std::string_view heritage, const std::string& body,
                const TOffsetMap* bodyMap, TBodyKind kind);
  TEntry MakeEntry(std::string text, std::string_view at);
  TSourcePos PosOf(std::size_t preparedIndex);
  // The unit's line of a character of PreparedText or of the class body
  // being read; 0 when it is in neither or the bytes are not known.
  int LineOf(const char* at);

  // The messages on their way to FMessages, each told its line.
  class TLineSink : public IPlacedMessageSink {
   public:
    explicit TLineSink(TParser& parser) : FParser(parser) {}
    void ShowInformation(const std::string& text) override;
    void ShowInformationAt(const std::string& text, const char* at) override;

   private:
    TParser& FParser;
  };

  IMessageSink* FMessages;
  TLineSink FLines{*this};
  // What the walk's primitives report to: FLines, or null without a target.
  IMessageSink* Reported() { return FMessages ? &FLines : nullptr; }
  // The class body being read and where its characters stand in PreparedText.
  const std::string* FBody = nullptr;
  const TOffsetMap* FBodyMap = nullptr;
  // Where each line of the bytes starts, made at the first message.
  std::vector<std::size_t> FLineStarts;
  // PreparedText's characters in the unit's bytes, and the bytes themselves
  // for the line numbers (null when only PreparedText was given).
  TOffsetMap FSourceMap;
  const std::string* FBytes = nullptr;
  // The line count carried forward: declarations are met in text order.
  std::size_t FLineAt = 0;
  std::int32_t FLine = 1;
};

// Reads a unit in one call.
TUnitModel ParseUnit(const std::string& path, const std::string& bytes, IMessageSink* messages);

}  // namespace qm
