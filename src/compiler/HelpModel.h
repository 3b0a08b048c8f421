#pragma once
// The help as read back from a help project: the value that flows from the
// topic-file reader to the output writers (HTML site, HTML Help project,
// preview). All text is UTF-8.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm::compiler {

// Something a reader or writer noticed and went on past.
struct TProblem {
  std::string File;     // the file it is about
  std::string Topic;    // the topic id it is about; empty when none
  std::string Message;  // user-facing text
};

struct TStyle {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strike = false;
  bool Code = false;                   // a fixed-pitch font
  int HalfPoints = 0;                  // font size; 0 = the default
  std::optional<std::uint32_t> Color;  // 0xRRGGBB; none = the default
  bool operator==(const TStyle&) const = default;
};

// A hotspot's target, as the hidden text after it names it.
struct TLink {
  enum class TKind { Jump, Popup };
  TKind Kind = TKind::Jump;
  std::string Target;  // topic id (or macro text when IsMacro)
  std::string File;    // after "@": another help file; empty = this help
  std::string Window;  // after ">": a secondary window; empty = the main one
  char Prefix = 0;     // '%' (no underline, no colour), '*' (no colour) or 0
  bool IsMacro = false;  // "!" target: a macro, shown as plain text
  bool operator==(const TLink&) const = default;
};

struct TPicture {
  enum class TFormat { WindowsBitmap, Dib, Png, Jpeg, FileReference };
  TFormat Format = TFormat::Dib;
  std::string Data;        // the picture's bytes (hex decoded); empty for a reference
  std::string FileName;    // for FileReference ({bmc file}, {bml ...}, {bmr ...})
  int Width = 0;           // pixels, where the header gives them
  int Height = 0;
  int BitsPerPixel = 0;    // \wbmbitspixel for WindowsBitmap
  int BytesPerLine = 0;    // \wbmwidthbytes for WindowsBitmap
  char Align = 'c';        // 'c' character, 'l' left, 'r' right (bmc/bml/bmr)
  int Line = 0;            // for FileReference: the topic file's line that names it
};

// An optional value kept on the heap: a paragraph holds many pieces and few
// of them a link or a picture, so a piece carries a pointer, not the value.
// Copies are deep, as with std::optional.
template <typename T>
class TBox {
 public:
  TBox() = default;
  TBox(const T& value) : FValue(std::make_unique<T>(value)) {}
  TBox(T&& value) : FValue(std::make_unique<T>(std::move(value))) {}
  TBox(const TBox& other) : FValue(other.FValue ? std::make_unique<T>(*other.FValue) : nullptr) {}
  TBox(TBox&&) noexcept = default;
  TBox& operator=(const TBox& other) {
    if (this != &other) FValue = other.FValue ? std::make_unique<T>(*other.FValue) : nullptr;
    return *this;
  }
  TBox& operator=(TBox&&) noexcept = default;
  TBox& operator=(const T& value) { return *this = TBox(value); }
  TBox& operator=(T&& value) { return *this = TBox(std::move(value)); }

  bool has_value() const { return FValue != nullptr; }
  explicit operator bool() const { return has_value(); }
  T& operator*() { return *FValue; }
  const T& operator*() const { return *FValue; }
  T* operator->() { return FValue.get(); }
  const T* operator->() const { return FValue.get(); }

 private:
  std::unique_ptr<T> FValue;
};

// One piece of a paragraph.
struct TInline {
  enum class TKind { Text, Tab, LineBreak, Picture };
  TKind Kind = TKind::Text;
  std::string Text;             // TKind::Text
  TStyle Style;
  TBox<TLink> Link;             // set on every piece of a hotspot's visible text
  TBox<TPicture> Picture;       // TKind::Picture
};

struct TParagraph {
  std::vector<TInline> Inlines;
  int LeftIndent = 0;       // twips
  int FirstIndent = 0;      // twips, relative to LeftIndent
  int RightIndent = 0;      // twips
  char Align = 'l';         // 'l', 'c', 'r', 'j'
  bool NonScrolling = false;  // \keepn: the topic's fixed region
  bool InTable = false;       // \intbl
};

struct TTopic {
  std::vector<std::string> Ids;        // "#" footnotes; the first is the topic's id
  std::string Title;                   // "$"
  std::vector<std::string> Keywords;   // "K", split at ";"
  std::vector<std::string> AKeywords;  // "A", split at ";"
  std::string Browse;                  // "+"
  std::map<char, std::vector<std::string>> Footnotes;  // every other letter, raw text
  std::vector<TParagraph> Body;
  std::string SourceFile;              // the topic file it came from
};

struct TTopicFile {
  std::string Path;
  std::vector<TTopic> Topics;
  std::vector<TProblem> Problems;
};

// A help project (.hpj) as far as the output writers need it.
struct THelpProject {
  std::string Path;                 // the .hpj
  std::string Title;                // [OPTIONS] TITLE
  std::string Copyright;            // [OPTIONS] COPYRIGHT
  std::string HelpFile;             // [OPTIONS] HLP (or the project's name with .hlp)
  std::string ContentsFile;         // [OPTIONS] CNT, resolved; empty when none
  std::vector<std::string> Files;   // [FILES], resolved against the project's folder
  std::vector<int> FileLines;       // the project's line naming each of Files
  int ContentsLine = 0;             // the line of CNT
  std::vector<std::string> BitmapFolders;  // [OPTIONS] BMROOT / ROOT, resolved
  std::vector<int> BitmapFolderLines;      // the line naming each of BitmapFolders
  std::map<std::string, std::string> Map;    // [MAP] id -> number text
  std::map<std::string, std::string> Alias;  // [ALIAS] id -> id
  std::vector<TProblem> Problems;
};

// A whole help: the project and every topic file it lists, in its order.
struct THelp {
  THelpProject Project;
  std::vector<TTopicFile> Files;
  bool HadUnreadableFile = false;   // some listed file could not be read
  // The folders it may be read from (links followed): the project's own and
  // those allowed besides. A file, picture or folder the project names
  // outside them is left out with a problem.
  std::vector<std::string> ReadableFolders;
};

// Whether Path, its links followed, is inside one of Folders (as in
// THelp::ReadableFolders).
bool InsideFolders(const std::vector<std::string>& folders, const std::string& path);
// The problem's text for a reference outside them, named on Line (0: none).
std::string OutsideMessage(int line, const std::string& path);

// Reads one RTF topic file. Bad content never throws: what can be read is
// returned, and the rest is reported in Problems. Topic ids defined twice are
// kept as they are: the site map reports them over the whole help.
TTopicFile ReadTopicFile(std::string_view rtf, const std::string& path);

// Reads a help project's text; Files and ContentsFile are resolved against
// the folder of Path.
THelpProject ReadHelpProject(std::string_view hpj, const std::string& path);

// The largest topic file read, and the most topics a help may have: a larger
// file is a problem (left out), more topics an error, so that a hostile file
// cannot make the compiler run out of memory.
inline constexpr std::uint64_t kMaxTopicFileBytes = 64ull << 20;
inline constexpr std::size_t kMaxTopics = 200000;

// Reads a project and its topic files from disk. Raises EAppError only when
// the project itself cannot be read; an unreadable topic file is a problem.
// Only files inside the project's folder, or inside one of AllowOutside, are
// read (links followed); the project's references elsewhere (topic files,
// CNT, ROOT and BMROOT folders) are problems and left out.
// Error: "The help has more than 200000 topics ...".
THelp LoadHelp(const std::string& projectPath, const std::vector<std::string>& allowOutside = {});
// The same for a project's text as given (a window's list not yet saved).
THelp LoadHelp(std::string_view projectText, const std::string& projectPath,
               const std::vector<std::string>& allowOutside);

}  // namespace qm::compiler
