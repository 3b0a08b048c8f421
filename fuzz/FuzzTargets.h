#pragma once
// The bodies of the fuzz targets. Each takes arbitrary bytes, runs one part
// of the program over them and checks what must hold for any input; a broken
// rule throws TBrokenRule, which libFuzzer reports as a crash and the corpus
// replay in tests/robustness reports as a failure. Header-only so that both
// the libFuzzer entries and the replay test compile the same code.
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/HelpModel.h"
#include "compiler/HtmlHelpProject.h"
#include "compiler/HtmlSite.h"
#include "compiler/Png.h"
#include "compiler/SiteMap.h"
#include "EmbeddedResources.h"
#include "driver/ProjectMerge.h"
#include "driver/UnitText.h"
#include "rtf/TopicId.h"
#include "window/Session.h"
#include "parser/EParser.h"
#include "scanner/PasScanner.h"
#include "support/HeadlessWindow.h"
#include "settings/IniStore.h"
#include "text/Ascii.h"
#include "text/Errors.h"
#include "text/FileStream.h"
#include "text/Locale.h"
#include "text/OutputSink.h"
#include "text/Paths.h"
#include "text/StringList.h"

namespace qm::fuzz {

struct TBrokenRule : std::logic_error {
  using std::logic_error::logic_error;
};

// The rule's text is put together only when it is broken: a target checks
// thousands of rules per input, and an allocation each would cost more than
// the code under test.
template <class... TParts>
inline void Require(bool holds, const TParts&... rule) {
  if (holds) return;
  std::string text;
  (text.append(rule), ...);
  throw TBrokenRule(text);
}

inline bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

inline bool IsIdentChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Where the groups of an RTF text go wrong: empty when every "{" has its "}"
// and no "}" comes first. "\\", "\{" and "\}" are literal characters, and
// "\binN" takes the N bytes after it as data, as a reader does. Besides, no
// control word that runs or embeds something (binary data, fields, objects,
// "\*" destinations) may appear: descriptions are formatted, never executed.
inline std::string RtfGroupProblem(std::string_view rtf) {
  long depth = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    char c = rtf[i];
    if (c == '\\' && i + 1 < rtf.size()) {
      const char next = rtf[i + 1];
      if (next == '\\' || next == '{' || next == '}') {
        ++i;
        continue;
      }
      size_t end = i + 1;
      while (end < rtf.size() && ((rtf[end] >= 'a' && rtf[end] <= 'z') || (rtf[end] >= 'A' && rtf[end] <= 'Z'))) ++end;
      const std::string_view word = rtf.substr(i + 1, end - i - 1);
      if (word.empty()) {
        if (next == '*') return "a \\* destination at byte " + std::to_string(i);
        ++i;
        continue;
      }
      const size_t numberStart = end;
      while (end < rtf.size() && ((rtf[end] >= '0' && rtf[end] <= '9') || (end == numberStart && rtf[end] == '-'))) ++end;
      for (std::string_view banned : {"bin", "field", "fldinst", "object", "objdata", "result"})
        if (word == banned) return "\\" + std::string(word) + " at byte " + std::to_string(i);
      if (end < rtf.size() && rtf[end] == ' ') ++end;
      i = end - 1;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth < 0) {
      return "group closed before it opened at byte " + std::to_string(i);
    }
  }
  if (depth != 0) return std::to_string(depth) + " group(s) left open";
  return {};
}

// --- unit reader and class extraction ---------------------------------------

inline std::string AllLists(const TParser& parser) {
  std::string all;
  for (const auto* entries : {&parser.Unit.Constants, &parser.Unit.Routines, &parser.Unit.Types})
    for (const TEntry& entry : *entries) all += entry.Text + "\r\n";
  for (const TClassDecl& cls : parser.Unit.Classes) {
    all += cls.Name + "\r\n";
    for (const TMember& member : cls.Members) all += MemberLine(member) + "\r\n";
  }
  return all;
}

inline void UnitReaderTarget(std::string_view data) {
  const std::string bytes(data);
  TParser parser(nullptr);
  parser.Read("Fuzz.pas", bytes);
  // Comments are dropped and nothing is added.
  Require(parser.PreparedText.size() <= data.size(), "the prepared text grew");

  for (const auto* entries : {&parser.Unit.Constants, &parser.Unit.Routines, &parser.Unit.Types})
    for (const TEntry& entry : *entries)
      Require(!entry.Text.empty() && entry.Text.back() == ';', "a declaration line does not end in \";\": ", entry.Text);
  std::int32_t lastOffset = -1;
  for (const TClassDecl& cls : parser.Unit.Classes) {
    const std::string& name = cls.Name;
    Require(!name.empty(), "a class without a name");
    for (char c : name) Require(IsIdentChar(c), "a class name that is no word: ", name);
    // The name stands at its place, or starts there and runs on past a
    // comment, which the reader drops (TA{ note }B reads as TAB).
    const size_t at = static_cast<size_t>(cls.Pos.Offset);
    const bool whole = bytes.compare(at, name.size(), name) == 0;
    const bool joined = at < bytes.size() && bytes[at] == name[0] && bytes.find_first_of("{(/", at) < at + name.size();
    Require(cls.Pos.Offset > lastOffset && (whole || joined), "a class whose place does not hold its name: ", name);
    lastOffset = cls.Pos.Offset;
    for (const TMember& member : cls.Members) {
      Require(!member.Declaration.empty() && member.Declaration.back() == ';',
              "a member does not end in \";\": ", member.Declaration);
      Require(member.Pos.Offset >= cls.Pos.Offset && member.Pos.Line >= cls.Pos.Line,
              "a member placed before its class: ", member.Declaration);
    }
  }

  // The same prepared text always gives the same lists.
  const std::string first = AllLists(parser);
  parser.ExtractClasses();
  Require(AllLists(parser) == first, "a second extraction gave other lists");
}

// --- token scanner -------------------------------------------------------------

// Scans from Start to the end of the text and checks every token.
inline std::vector<std::string> ScanAll(TPasScanner& scanner, std::int32_t length, std::int32_t start) {
  std::vector<std::string> words;
  scanner.SetRunPos(start);
  std::int32_t lastEnd = start;
  std::int64_t steps = 0;
  while (scanner.Token.Kind != tkEndOfText) {
    const TPasToken& t = scanner.Token;
    Require(t.Kind != tkNone && t.Kind < kTokenKindCount, "a token without a valid kind");
    Require(t.Position >= lastEnd, "a token starts before the end of the previous one");
    Require(t.Length >= 0, "a token of negative length");
    // A CR at the very end claims the NUL as its second character.
    Require(t.Position + t.Length <= length + 1, "a token runs past the end of the text");
    Require(scanner.RunPos <= length, "the run position left the text");
    Require(scanner.LastCommentPos >= 0 && scanner.LastCommentPos <= length, "a comment outside the text");
    Require(++steps <= 2 * static_cast<std::int64_t>(length) + 2, "the scan does not advance");
    if (t.Kind == tkIdentifier && words.size() < 64) words.push_back(t.Text());
    lastEnd = scanner.RunPos;
    scanner.NextToken();
  }
  Require(scanner.Token.Position == length && scanner.Token.Length == 0, "the end of the text is not at its NUL");
  return words;
}

// What the topic writers do after a search: look at the comment before the
// declaration found.
inline void VisitComment(TPasScanner& scanner, std::int32_t found, std::int32_t length) {
  Require(found >= -1, "a search result below -1");
  if (found < 0 || scanner.LastCommentPos <= 0) return;
  Require(scanner.LastCommentPos <= length, "a comment position outside the text");
  scanner.SetRunPos(scanner.LastCommentPos);
  scanner.NextNonSpace();
  scanner.NextNonJunk();
}

inline void TokenScannerTarget(std::string_view data) {
  // The scanner's text ends at its first NUL; the buffer is exactly one NUL
  // longer than the bytes so that a read past it is seen.
  std::unique_ptr<char[]> text(new char[data.size() + 1]);
  std::memcpy(text.get(), data.data(), data.size());
  text[data.size()] = '\0';
  const auto length = static_cast<std::int32_t>(std::strlen(text.get()));

  TPasScanner scanner;
  scanner.SetSource(text.get());
  std::vector<std::string> words = ScanAll(scanner, length, 0);
  // A second scan from anywhere gives tokens of the same shape.
  std::uint32_t pick = 0;
  for (unsigned char c : data) pick = pick * 31u + c;
  ScanAll(scanner, length, static_cast<std::int32_t>(pick % static_cast<std::uint32_t>(length + 1)));

  // Names taken from the text itself, so the searches find something.
  words.push_back("");
  const std::string& typeName = words[pick % words.size()];
  const std::string& memberName = words[(pick / 7) % words.size()];
  for (int round = 0; round < 2; ++round) {
    scanner.SetRunPos(0);
    VisitComment(scanner, scanner.FindTypeDecl(typeName), length);
    scanner.SetRunPos(0);
    VisitComment(scanner, scanner.FindMember(typeName, memberName), length);
  }
  for (void (TPasScanner::*skip)() : {&TPasScanner::NextNonComment, &TPasScanner::NextNonJunk}) {
    scanner.SetRunPos(0);
    for (std::int64_t step = 0; scanner.Token.Kind != tkEndOfText; ++step) {
      Require(step <= length, "a skip does not advance");
      (scanner.*skip)();
    }
  }
}

// --- in-memory INI store -----------------------------------------------------------

inline std::vector<std::string> Composed(const TMemIniStore& store) {
  TStringList lines;
  store.ComposeLines(lines);
  return lines.Lines();
}

inline void IniStoreTarget(std::string_view data) {
  TMemIniStore store("");
  store.ParseLines(SplitLines(data));

  TStringList names;
  store.GetSectionNames(names);
  Require(names.Count() == store.Sections().Count(), "section names lost");
  for (const std::string& section : names.Lines()) {
    TStringList lines, keys;
    store.GetSectionLines(section, lines);
    store.GetKeyNames(section, keys);
    Require(keys.Count() == lines.Count(), "key names and lines differ in number");
    for (const std::string& line : lines.Lines()) {
      Require(!line.empty(), "an empty line was kept");
      Require(static_cast<unsigned char>(line.front()) > 32 && static_cast<unsigned char>(line.back()) > 32,
              "a line was not trimmed: ", line);
      Require(line.front() != ';', "a comment line was kept: ", line);
    }
    for (int i = 0; i < keys.Count() && i < 8; ++i) {
      const std::string& key = keys[i];
      if (lines[i].find('=') == std::string::npos) continue;
      // The value of some line of that name in the section.
      std::string value = store.GetString(section, key, "\x01missing");
      bool fromALine = false;
      for (const std::string& line : lines.Lines()) {
        size_t eq = line.find('=');
        fromALine = fromALine || (eq != std::string::npos &&
                                  AnsiSameText(std::string_view(line).substr(0, eq), key) &&
                                  line.substr(eq + 1) == value);
      }
      Require(fromALine, "GetString gave a value of no line: ", key);
      // The typed readers convert or fall back; they never fail.
      store.GetInteger(section, key, 0);
      store.GetBool(section, key, false);
      store.GetFloat(section, key, 0);
      store.GetDate(section, key, 0);
      store.GetDateTime(section, key, 0);
      store.GetTime(section, key, 0);
      TByteStream bytes;
      store.GetBinary(section, key, bytes);
    }
  }

  // What the store composes reads back as the same store.
  const std::vector<std::string> composed = Composed(store);
  TMemIniStore again("");
  again.ParseLines(composed);
  Require(Composed(again) == composed, "composed lines do not read back the same");

  // A written value is found at once, also right after other changes.
  if (names.Count() > 0) {
    const std::string& section = names[names.Count() - 1];
    TStringList keys;
    store.GetKeyNames(section, keys);
    std::string key = keys.Count() > 0 && !keys[0].empty() ? keys[0] : std::string("Key");
    store.PutString(section, key, "written");
    Require(store.GetString(section, key, "") == "written", "a written value is not found");
    store.DropKey(section, key);
    store.DropSection(section);
  }
}

// --- the whole scan from a unit file to RTF ----------------------------------------

// The standard list beside the program, read once.
inline const TStringList& StandardList() {
  static TStringList list;
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    try {
      list.LoadFromFile(ExecutableFolder() + "standard5.txt");
    } catch (const EAppError&) {
      // Without it every member gets its own topic; still worth scanning.
    }
  }
  return list;
}

// The unit's file name, taken from the input too: its last line (at most 40
// bytes, without "/" and NUL, which no file name holds), or "Fuzz".
inline std::string UnitFileName(std::string_view data) {
  const size_t lineEnd = data.find_last_of("\r\n");
  std::string name;
  if (lineEnd != std::string_view::npos)
    for (char c : data.substr(lineEnd + 1, 40))
      if (c != '/' && c != '\0') name += c;
  if (name.empty() || name == "." || name == "..") name = "Fuzz";
  return name;
}

inline bool IsContextString(std::string_view id) {
  if (id.empty()) return false;
  for (char c : id)
    if (!IsIdentChar(c) && c != '.') return false;
  return true;
}

// The "#" footnote texts of a topic file.
inline std::vector<std::string> TopicIdsOf(std::string_view rtf) {
  std::vector<std::string> ids;
  const std::string_view mark = "{\\super #} ";
  for (size_t at = rtf.find(mark); at != std::string_view::npos; at = rtf.find(mark, at + 1)) {
    const size_t from = at + mark.size(), end = rtf.find('}', from);
    ids.emplace_back(rtf.substr(from, end - from));
  }
  return ids;
}

// The scan runs in memory: the unit is read from the input, the topic file
// and template go to a memory sink, so an execution touches no disk.
inline void WholeScanTarget(std::string_view data) {
  const std::string folder = "/fuzz/";
  const std::string name = UnitFileName(data);
  const std::string unit = folder + "src/" + name + ".pas";
  const std::string rtfName = name + ".rtf";
  const std::string rtfPath = folder + "help/" + rtfName;
  const std::string templatePath = folder + "help/" + name + ".txt";
  TMemorySink sink;

  THeadlessWindow window;
  window.KeepInformations = false;
  window.SetProduceTemplate(true);
  TWindowSession session(window, folder, &sink);
  session.UseStandardList(StandardList());
  session.NewProject(folder + "help/Fuzz.hpj");
  TSessionScan scan;
  scan.ReadUnit = [&](const std::string& path) {
    Require(path == unit, "the scan read another file than its unit: ", path);
    return std::string(data);
  };
  window.QueueUnitFile(unit);
  std::string error;
  try {
    session.ScanChosenUnits(scan);
  } catch (const EAppError& e) {
    error = e.what();
  }
  // "Finished" once after a scan that went through; never before an error.
  Require(window.Finished().size() == (error.empty() ? 1u : 0u), "\"Finished\" was not shown once, or shown with an error");
  for (TAppAction action : {TAppAction::NewProject, TAppAction::OpenProject, TAppAction::SaveProject,
                            TAppAction::ScanUnit, TAppAction::Exit})
    Require(window.Enabled(action), "an action stayed disabled");
  Require(!window.BusyCursor(), "the busy cursor stayed");

  // A name the project cannot list safely is refused, and nothing is written;
  // so is a UTF-16 unit. Otherwise the disk is fine here, so nothing may fail.
  const std::string problem = ProjectEntryProblem(rtfName);
  const bool utf16 = IsUnmarkedUtf16(data);
  if (!problem.empty() || utf16) {
    Require(!error.empty(), "a unit named \"", name, "\" or in UTF-16 was not refused");
    Require(window.List().empty() && sink.Files.empty(), "a refused unit was written or listed");
    return;
  }
  Require(error.empty(), "the scan failed: ", error);
  Require(window.List() == std::vector<std::string>{rtfName}, "the list does not hold the topic file");

  Require(sink.Holds(rtfPath), "the topic file was not written");
  const std::string& rtf = sink.Bytes(rtfPath);
  Require(rtf.rfind("{\\rtf1", 0) == 0, "the topic file does not start with its header");
  Require(rtf.back() == '}', "the topic file does not end with its closing brace");
  const std::string unitName = name.substr(0, name.find('.'));
  Require(rtf.find("{\\super #} " + TopicId(unitName) + "_Unit}") != std::string::npos, "no unit topic");
  const std::string rtfProblem = RtfGroupProblem(rtf);
  Require(rtfProblem.empty(), "the topic file is not sound: ", rtfProblem);
  const std::vector<std::string> idList = TopicIdsOf(rtf);
  const std::set<std::string> ids(idList.begin(), idList.end());
  for (const std::string& id : ids) Require(IsContextString(id), "a topic id that is no context string: ", id);

  Require(session.LastScan().TemplateWritten == sink.Holds(templatePath), "template flag and file disagree");
  if (session.LastScan().TemplateWritten) {
    // Every entry is one line, "name=id@help file", of context strings.
    const std::string& text = sink.Bytes(templatePath);
    Require(EndsWith(text, "\r\n"), "the template does not end with a line end");
    for (const std::string& line : SplitLines(text)) {
      const size_t eq = line.find('='), at = line.rfind("@Fuzz.hlp");
      Require(eq != std::string::npos && at != std::string::npos && at + 9 == line.size(),
              "a template entry not of the form name=id@Fuzz.hlp: ", line);
      Require(IsContextString(line.substr(0, eq)), "a template name that is no context string: ", line);
      Require(IsContextString(line.substr(eq + 1, at - eq - 1)), "a template id that is no context string: ", line);
    }
  }
}

// --- topic-file and help-project readers -------------------------------------

inline bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// The reader never throws, every text it gives is UTF-8 (the HTML pages show
// it as such), no piece is empty, and every problem names the file.
inline void TopicReaderTarget(std::string_view data) {
  using namespace qm::compiler;
  const TTopicFile file = ReadTopicFile(data, "fuzz.rtf");
  Require(file.Path == "fuzz.rtf", "the file's path is lost");
  for (const TProblem& problem : file.Problems)
    Require(problem.File == "fuzz.rtf" && !problem.Message.empty(), "a problem without file or message");
  for (const TTopic& topic : file.Topics) {
    for (const std::string& id : topic.Ids) Require(!id.empty() && IsUtf8(id), "an empty or broken topic id");
    Require(IsUtf8(topic.Title), "a title is not UTF-8");
    for (const std::string& keyword : topic.Keywords) Require(!keyword.empty() && IsUtf8(keyword), "a bad keyword");
    for (const TParagraph& paragraph : topic.Body)
      for (const TInline& piece : paragraph.Inlines) {
        if (piece.Kind == TInline::TKind::Text)
          Require(!piece.Text.empty() && IsUtf8(piece.Text), "an empty or broken text piece");
        Require((piece.Kind == TInline::TKind::Picture) == piece.Picture.has_value(), "a picture piece without picture");
        if (piece.Link) Require(IsUtf8(piece.Link->Target), "a link target is not UTF-8");
      }
  }
  // The same bytes as a help project: read without throwing.
  const THelpProject project = ReadHelpProject(data, "/fuzz/p.hpj");
  for (const std::string& path : project.Files) Require(!path.empty(), "an empty topic file path");
}

// --- the help project merge -------------------------------------------------------

// The sections of a project text as the program reads them, but for the
// last [FILES] one: what a merge must keep.
inline std::vector<std::string> SectionsBesideFiles(std::string_view text) {
  TMemIniStore store("");
  store.ParseLines(SplitLines(text));
  const THashedStringList& sections = store.Sections();
  int files = -1;
  for (int i = 0; i < sections.Count(); ++i)
    if (AnsiSameText(sections[i], "FILES")) files = i;
  std::vector<std::string> kept;
  for (int i = 0; i < sections.Count(); ++i) {
    kept.push_back("[" + sections[i] + "]");
    if (i == files) continue;
    for (const std::string& line : sections.Objects(i)->Lines()) kept.push_back(line);
  }
  return kept;
}

inline size_t CommentLines(std::string_view text) {
  size_t count = 0;
  for (const std::string& line : SplitLines(text)) {
    size_t at = 0;
    while (at < line.size() && static_cast<unsigned char>(line[at]) <= 32) ++at;
    count += at < line.size() && line[at] == ';';
  }
  return count;
}

// The input: a project's text, then after each NUL byte a file name to list.
inline void ProjectMergeTarget(std::string_view data) {
  const size_t nul = data.find('\0');
  const std::string_view existing = data.substr(0, nul);
  std::vector<std::string> names, refused;
  for (size_t at = nul; at != std::string_view::npos && at < data.size();) {
    const size_t next = data.find('\0', at + 1);
    std::string name(data.substr(at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1));
    (ProjectEntryProblem(name).empty() ? names : refused).push_back(std::move(name));
    at = next;
  }
  // A name that is refused is refused with its error, never listed.
  for (const std::string& name : refused) {
    bool thrown = false;
    try {
      CheckProjectEntry(name);
    } catch (const EAppError&) {
      thrown = true;
    }
    Require(thrown, "an unsafe name passed the check");
  }

  // The template, filled with every safe name and a help file named after
  // the first name (a "%files" there must stay as it is).
  std::string listText;
  for (const std::string& name : names) listText += name + "\r\n";
  const std::string helpFile = "/help/" + (names.empty() ? std::string("x") : names.front()) + ".hlp";
  const std::string filled = FillProjectTemplate(resources::PrjFile(), listText, helpFile);
  Require(ProjectFileList(filled) == names, "the template does not list exactly the names");
  Require(filled.find("\r\nHLP=" + helpFile + "\r\n") != std::string::npos, "the help file was not written as given");

  // The merge keeps every other section, every comment, and lists exactly the names.
  TMemIniStore store("");
  store.ParseLines(SplitLines(existing));
  TStringList sectionNames;
  store.GetSectionNames(sectionNames);
  bool hasFiles = false;
  for (const std::string& section : sectionNames.Lines()) hasFiles = hasFiles || AnsiSameText(section, "FILES");
  std::string merged;
  try {
    merged = MergeProjectText("Fuzz.hpj", existing, names);
  } catch (const EAppError&) {
    Require(!hasFiles, "a project with a [FILES] section was refused");
    return;
  }
  Require(hasFiles, "a text without a [FILES] section was merged");
  Require(ProjectFileList(merged) == names, "the merged project does not list exactly the names");
  Require(SectionsBesideFiles(merged) == SectionsBesideFiles(existing), "the merge changed another section");
  Require(CommentLines(merged) == CommentLines(existing), "the merge lost or added a comment");
  Require(MergeProjectText("Fuzz.hpj", merged, names) == merged, "merging again changed the text");
  Require(MergeProjectText("Fuzz.hpj", MergeProjectText("Fuzz.hpj", existing, {"other.rtf"}), names) == merged,
          "the merge depends on the old list");

  // What a save writes over that text: each name listed once.
  const std::vector<std::string> opened = ProjectFileList(existing);
  const std::string saved = SavedProjectText("/fuzz/help/Fuzz.hpj", existing, names, &opened);
  std::vector<std::string> once;
  for (const std::string& name : names)
    if (std::find(once.begin(), once.end(), name) == once.end()) once.push_back(name);
  Require(ProjectFileList(saved) == once, "the saved project does not list each name once");
}

// --- the site writer, the HTML Help files, the picture converters ------------

// The parts of an input separated by NUL bytes; a missing part is empty.
inline std::vector<std::string_view> NulParts(std::string_view data, size_t count) {
  std::vector<std::string_view> parts;
  for (size_t i = 0; i + 1 < count; ++i) {
    const size_t nul = data.find('\0');
    parts.push_back(data.substr(0, nul));
    data = nul == std::string_view::npos ? std::string_view() : data.substr(nul + 1);
  }
  parts.push_back(data);
  return parts;
}

// A help made from one input: a topic file, then after NUL bytes a contents
// file (.cnt), the bytes of every picture file a reference names, and the
// project's text. Kept together because the map refers to the help.
struct TFuzzHelp {
  compiler::THelp Help;
  std::unique_ptr<compiler::TSiteMap> Map;

  explicit TFuzzHelp(std::string_view data) {
    using namespace qm::compiler;
    const std::vector<std::string_view> parts = NulParts(data, 4);
    Help.Project = ReadHelpProject(parts[3], "/fuzz/Fuzz.hpj");
    Help.Files.push_back(ReadTopicFile(parts[0], "/fuzz/Fuzz.rtf"));
    TSiteOptions options;
    if (data.find('\0') != std::string_view::npos) options.ContentsText = std::string(parts[1]);
    const std::string picture(parts[2]);
    options.ReadPictureFile = [picture](const std::string&, std::string& refusal) -> std::optional<std::string> {
      if (picture.empty()) {
        refusal = "no picture";
        return std::nullopt;
      }
      return picture;
    };
    // One thread: the site is the same whatever the number, and the fuzzer
    // steers by coverage it sees on its own thread.
    options.Threads = 1;
    Map = std::make_unique<TSiteMap>(Help, options);
  }
};

inline bool IsControlAt(std::string_view text, size_t i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  if ((c < 0x20 && c != '\n' && c != '\t' && c != '\r') || c == 0x7f) return true;
  return c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
         static_cast<unsigned char>(text[i + 1]) <= 0x9f;
}

inline std::string ControlProblem(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (IsControlAt(text, i)) return "a control character at byte " + std::to_string(i);
  return {};
}

inline bool StartsWithText(std::string_view text, std::string_view head) {
  if (text.size() < head.size()) return false;
  for (size_t i = 0; i < head.size(); ++i)
    if (AsciiLower(text[i]) != head[i]) return false;
  return true;
}

// Where a page of the site could run something it did not bring itself:
// every tag is one the site writes (tags from the help's text would show as
// text), no attribute is an event handler, no address runs a script, and the
// only scripts are the site's own files.
inline std::string HtmlProblem(std::string_view page) {
  for (size_t at = page.find('<'); at != std::string_view::npos; at = page.find('<', at + 1)) {
    const std::string_view rest = page.substr(at);
    if (rest.starts_with("<!DOCTYPE html>") || rest.starts_with("<!--")) continue;
    size_t i = 1 + (rest.size() > 1 && rest[1] == '/');
    const size_t nameStart = i;
    while (i < rest.size() && ((rest[i] >= 'a' && rest[i] <= 'z') || (rest[i] >= '0' && rest[i] <= '9'))) ++i;
    const std::string_view name = rest.substr(nameStart, i - nameStart);
    if (name.empty()) return "a \"<\" that opens no tag at byte " + std::to_string(at);
    if (name == "script") {
      if (nameStart == 2) continue;
      if (!rest.starts_with("<script src=\"assets/help.js\" defer></script>") &&
          !rest.starts_with("<script src=\"assets/search-index.js\"></script>"))
        return "a script of the help's own at byte " + std::to_string(at);
    }
    if (name == "style" || name == "iframe" || name == "object" || name == "embed" || name == "base" ||
        name == "svg" || name == "math")
      return "a <" + std::string(name) + "> at byte " + std::to_string(at);
    // Attributes: name, or name="value" with no quote inside.
    for (;;) {
      while (i < rest.size() && rest[i] == ' ') ++i;
      if (i >= rest.size()) return "a tag left open at byte " + std::to_string(at);
      if (rest[i] == '>') break;
      const size_t attrStart = i;
      while (i < rest.size() && ((rest[i] >= 'a' && rest[i] <= 'z') || rest[i] == '-')) ++i;
      const std::string_view attr = rest.substr(attrStart, i - attrStart);
      if (attr.empty()) return "a tag with a stray character at byte " + std::to_string(at + i);
      if (attr.starts_with("on") || attr == "srcdoc" || attr == "formaction")
        return "an attribute " + std::string(attr) + " at byte " + std::to_string(at);
      if (i < rest.size() && rest[i] == '=') {
        if (i + 1 >= rest.size() || rest[i + 1] != '"') return "an unquoted attribute at byte " + std::to_string(at);
        const size_t close = rest.find('"', i + 2);
        if (close == std::string_view::npos) return "an attribute left open at byte " + std::to_string(at);
        std::string_view value = rest.substr(i + 2, close - i - 2);
        if (value.find('<') != std::string_view::npos) return "a \"<\" in an attribute at byte " + std::to_string(at);
        while (!value.empty() && static_cast<unsigned char>(value.front()) <= ' ') value.remove_prefix(1);
        if (attr == "href" || attr == "src" || attr == "action")
          for (std::string_view scheme : {"javascript:", "vbscript:", "data:"})
            if (StartsWithText(value, scheme)) return "an address that runs a script at byte " + std::to_string(at);
        i = close + 1;
      }
    }
  }
  return {};
}

// Names of the site's files: relative, parts of safe characters that no
// system reads as a device or an option, each file once.
inline std::string FileNameProblem(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return "an empty part";
  for (size_t from = 0; from <= name.size();) {
    const size_t end = std::min(name.find('/', from), name.size());
    const std::string_view part = std::string_view(name).substr(from, end - from);
    if (part.empty() || part.front() == '-' || part.front() == '.') return "a part that starts badly";
    for (char c : part)
      if (!IsIdentChar(c) && c != '.' && c != '-') return "a character that is no letter, digit, _, . or -";
    const std::string stem = AsciiLowerCase(part.substr(0, part.find('.')));
    for (std::string_view device : {"con", "prn", "aux", "nul", "clock$"})
      if (stem == device) return "a device name";
    if (stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '1' && stem[3] <= '9')
      return "a device name";
    from = end + 1;
  }
  return {};
}

struct TSiteFiles : compiler::TSiteSink {
  std::map<std::string, std::string> Files;
  void Put(const std::string& name, std::string_view bytes) override {
    const std::string problem = FileNameProblem(name);
    Require(problem.empty(), "the site file \"", name, "\" has ", problem);
    Require(Files.emplace(name, std::string(bytes)).second, "the site file \"", name, "\" was written twice");
  }
};

// The site of any help: every page complete and safe, every topic on its
// page, the search index free of control characters.
inline void SiteWriterTarget(std::string_view data) {
  using namespace qm::compiler;
  const TFuzzHelp help(data);
  TSiteFiles sink;
  const TSiteResult result = WriteHtmlSite(*help.Map, sink);
  Require(result.Files.size() == sink.Files.size(), "the site's list of files differs from the files");
  for (const char* page : {kStartPage, kKeywordPage, kSearchPage, "assets/search-index.js"})
    Require(sink.Files.count(page) != 0, "the site has no ", page);
  for (const TSiteTopic& topic : help.Map->Topics)
    Require(sink.Files.count(topic.Page) != 0, "a topic without its page: ", topic.Page);
  for (const auto& [name, bytes] : sink.Files) {
    // The style sheet and script are the program's own, the same for every help.
    if (!EndsWith(name, ".html") && name != "assets/search-index.js") continue;
    Require(IsUtf8(bytes), name, " is not UTF-8");
    const std::string controls = ControlProblem(bytes);
    Require(controls.empty(), name, " holds ", controls);
    if (EndsWith(name, ".html")) {
      const std::string problem = HtmlProblem(bytes);
      Require(problem.empty(), name, ": ", problem);
      Require(EndsWith(bytes, "</html>\n"), name, " does not end with its closing tag");
    }
  }
  // The index is a script: no "</script>" may end it early, and control
  // characters are dropped from it as from the pages.
  const std::string& index = sink.Files["assets/search-index.js"];
  Require(index.find("</") == std::string::npos, "\"</\" in the search index");
  for (size_t at = index.find("\\u00"); at != std::string::npos; at = index.find("\\u00", at + 1)) {
    size_t before = 0;  // an odd number of backslashes before it: this one is escaped text
    while (before < at && index[at - 1 - before] == '\\') ++before;
    Require(before % 2 == 1 || index.compare(at, 6, "\\u003c") == 0,
            "a control character escaped into the search index");
  }
}

// The HTML Help files of any help: lines of the shapes the compilers read,
// in ASCII, every contents and index entry leading to a page of the site.
inline void HtmlHelpTarget(std::string_view data) {
  using namespace qm::compiler;
  const TFuzzHelp help(data);
  const TSiteMap& map = *help.Map;
  std::set<std::string> pages = {kStartPage};
  std::vector<std::string> siteFiles = {kStartPage};
  for (const TSiteTopic& topic : map.Topics)
    if (pages.insert(topic.Page).second) siteFiles.push_back(topic.Page);

  const std::string hhp = HhpText(map, "Fuzz", "Fuzz.chm", siteFiles);
  // CR LF lines only, so no text of the help starts a line of its own.
  for (size_t i = 0; i < hhp.size(); ++i) {
    if (hhp[i] == '\r') Require(i + 1 < hhp.size() && hhp[i + 1] == '\n', "a CR alone in the .hhp");
    if (hhp[i] == '\n') Require(i > 0 && hhp[i - 1] == '\r', "an LF alone in the .hhp");
    Require(!IsControlAt(hhp, i) || hhp[i] == '\r' || hhp[i] == '\n', "a control character in the .hhp");
  }
  std::vector<std::string> lines = SplitLines(hhp);
  const auto files = std::find(lines.begin(), lines.end(), "[FILES]");
  Require(files != lines.end(), "the .hhp has no [FILES]");
  std::vector<std::string> listed(files + 1, lines.end());
  std::vector<std::string> expected = siteFiles;
  Require(listed == expected, "the .hhp does not list exactly the site's files");
  for (auto line = lines.begin(); line != files; ++line)
    Require(line->empty() || line->front() == '[' || line->find('=') != std::string::npos,
            "a line of the .hhp that is no option: ", *line);

  for (const std::string& text : {HhcText(map), HhkText(map)}) {
    int depth = 0;
    for (const std::string& line : SplitLines(text)) {
      for (unsigned char c : line) Require(c >= 0x20 ? c < 0x7f : c == '\t', "no ASCII line in a sitemap: ", line);
      const std::string_view trimmed = TrimOf(line, "\t");
      if (trimmed == "<UL>") ++depth;
      if (trimmed == "</UL>") Require(--depth >= 0, "a list closed before it opened");
      // Every value is one quoted text.
      size_t quotes = 0;
      for (char c : line) quotes += c == '"';
      Require(quotes % 2 == 0, "a quote left open: ", line);
      const std::string_view local = "<param name=\"Local\" value=\"";
      if (trimmed.starts_with(local)) {
        const std::string page(trimmed.substr(local.size(), trimmed.size() - local.size() - 2));
        Require(pages.count(page) != 0, "a sitemap entry leads to no page: ", page);
      }
    }
    Require(depth == 0, "a list left open in a sitemap");
  }
}

// The picture converters on any bytes. The first byte picks the way in: a
// device-independent bitmap, the bits of a device-dependent one (its size,
// depth and line length in the next seven bytes), or a file a reference
// names. What comes out has a sane size, pixels for all of it, and a PNG
// whose header gives that size.
inline void PictureTarget(std::string_view data) {
  using namespace qm::compiler;
  if (data.empty()) return;
  const unsigned char way = static_cast<unsigned char>(data[0]) % 3;
  data.remove_prefix(1);
  auto sane = [](int width, int height) {
    return width > 0 && height > 0 &&
           static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= kMaxPicturePixels;
  };
  TRgbImage image;
  std::string error;
  bool decoded = false;
  TPicture picture;
  if (way == 0) {
    decoded = DecodeDib(data, image, error);
    picture.Format = TPicture::TFormat::Dib;
  } else if (way == 1) {
    if (data.size() < 7) return;
    auto u16 = [&](size_t at) {
      return static_cast<int>(static_cast<unsigned char>(data[at]) | static_cast<unsigned char>(data[at + 1]) << 8);
    };
    picture.Format = TPicture::TFormat::WindowsBitmap;
    picture.Width = u16(0);
    picture.Height = u16(2);
    picture.BitsPerPixel = static_cast<unsigned char>(data[4]);
    picture.BytesPerLine = u16(5);
    data.remove_prefix(7);
    decoded = DecodeDdb(data, picture.Width, picture.Height, picture.BitsPerPixel, picture.BytesPerLine, image, error);
  } else {
    picture.Format = TPicture::TFormat::FileReference;
    picture.FileName = "fuzz.bmp";
  }
  if (way != 2) {
    if (decoded) {
      Require(sane(image.Width, image.Height), "a decoded picture of no sane size");
      Require(image.Pixels.size() == static_cast<size_t>(image.Width) * image.Height * 3,
              "a decoded picture without pixels for all of it");
    } else {
      Require(!error.empty(), "a refused picture without its reason");
    }
  }
  TWebPicture web;
  error.clear();
  if (!ToWebPicture(picture, data, web, error)) {
    Require(!error.empty(), "a picture refused without its reason");
    return;
  }
  Require(web.Extension == "png" || web.Extension == "jpg" || web.Extension == "gif", "an unknown kind of picture");
  Require(sane(web.Width, web.Height), "a web picture of no sane size");
  if (web.Bytes != data) {
    // Converted: a PNG that says the size it was given.
    Require(web.Extension == "png" && web.Bytes.size() > 24 && web.Bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0,
            "a converted picture that is no PNG");
    auto big32 = [&](size_t at) {
      std::uint32_t v = 0;
      for (size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(web.Bytes[at + k]);
      return v;
    };
    Require(big32(16) == static_cast<std::uint32_t>(web.Width) && big32(20) == static_cast<std::uint32_t>(web.Height),
            "the PNG's header does not give the picture's size");
  }
}

}  // namespace qm::fuzz
