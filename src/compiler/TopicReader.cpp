// The RTF topic-file reader: one pass over the groups and control words of a
// topic file, driven by a table of the words it knows. Topics end at \page,
// their footnotes name them, and hotspots are recognised per paragraph once its
// runs (visible and hidden) are complete.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_map>

#include "compiler/CodePage.h"
#include "compiler/HelpModel.h"
#include "text/Ascii.h"
#include "text/Unicode.h"

namespace qm::compiler {
namespace {

// Deeper groups are read as if they were one level: no real topic file comes
// near this, and it keeps the state stack small for hostile input.
constexpr size_t kMaxDepth = 256;
// A file full of junk reports this many problems and then only a count.
constexpr size_t kMaxProblems = 50;
// Larger pictures are reported and dropped rather than kept in memory.
constexpr size_t kMaxPictureBytes = 64u << 20;

// Where the text of a group goes.
enum class TDest : std::uint8_t { Body, Skip, FontTable, ColorTable, Footnote, Picture };

// What a control word does (the table below maps each known word to one).
enum class TAct : std::uint8_t {
  Dest,        // starts a destination (Arg = TDest)
  Transparent, // a destination whose text is read as body text (\shppict, \fldrslt)
  Bold, Italic, Underline, DoubleUnderline, NoUnderline, Strike, Hidden, Super, NoSuper,
  Plain, Font, FontSize, Color,
  ParDefault, LeftIndent, FirstIndent, RightIndent, Align, KeepNext, InTable,
  Par, Line, Tab, Page, PageBefore, Cell, Row,
  Char,        // a character (Arg = code point)
  Unicode, UnicodeSkip, CodePage, AnsiPage, DefaultFont, Binary,
  PictFormat,  // Arg = TPicture::TFormat, or -1 for metafiles
  PictWidth, PictHeight, PictBits, PictWidthBytes,
  FontFamilyFixed, FontPitch, FontCharset,
  Red, Green, Blue,
};

struct TWord {
  std::string_view Name;
  TAct Act;
  int Arg;
};

constexpr int kMetafile = -1;

const TWord kWords[] = {
    // Destinations
    {"fonttbl", TAct::Dest, int(TDest::FontTable)},
    {"colortbl", TAct::Dest, int(TDest::ColorTable)},
    {"footnote", TAct::Dest, int(TDest::Footnote)},
    {"pict", TAct::Dest, int(TDest::Picture)},
    {"stylesheet", TAct::Dest, int(TDest::Skip)},
    {"info", TAct::Dest, int(TDest::Skip)},
    {"header", TAct::Dest, int(TDest::Skip)},
    {"headerl", TAct::Dest, int(TDest::Skip)},
    {"headerr", TAct::Dest, int(TDest::Skip)},
    {"headerf", TAct::Dest, int(TDest::Skip)},
    {"footer", TAct::Dest, int(TDest::Skip)},
    {"footerl", TAct::Dest, int(TDest::Skip)},
    {"footerr", TAct::Dest, int(TDest::Skip)},
    {"footerf", TAct::Dest, int(TDest::Skip)},
    {"fldinst", TAct::Dest, int(TDest::Skip)},
    {"nonshppict", TAct::Dest, int(TDest::Skip)},
    {"listtable", TAct::Dest, int(TDest::Skip)},
    {"listoverridetable", TAct::Dest, int(TDest::Skip)},
    {"revtbl", TAct::Dest, int(TDest::Skip)},
    {"rsidtbl", TAct::Dest, int(TDest::Skip)},
    {"filetbl", TAct::Dest, int(TDest::Skip)},
    {"pn", TAct::Dest, int(TDest::Skip)},
    {"xe", TAct::Dest, int(TDest::Skip)},
    {"tc", TAct::Dest, int(TDest::Skip)},
    {"ftnsep", TAct::Dest, int(TDest::Skip)},
    {"ftnsepc", TAct::Dest, int(TDest::Skip)},
    {"ftncn", TAct::Dest, int(TDest::Skip)},
    {"aftnsep", TAct::Dest, int(TDest::Skip)},
    {"aftnsepc", TAct::Dest, int(TDest::Skip)},
    {"aftncn", TAct::Dest, int(TDest::Skip)},
    {"annotation", TAct::Dest, int(TDest::Skip)},
    {"atnid", TAct::Dest, int(TDest::Skip)},
    {"template", TAct::Dest, int(TDest::Skip)},
    {"objdata", TAct::Dest, int(TDest::Skip)},
    {"objclass", TAct::Dest, int(TDest::Skip)},
    {"shppict", TAct::Transparent, 0},
    {"field", TAct::Transparent, 0},
    {"fldrslt", TAct::Transparent, 0},
    {"object", TAct::Transparent, 0},
    {"result", TAct::Transparent, 0},
    // Character formatting
    {"b", TAct::Bold, 0},
    {"i", TAct::Italic, 0},
    {"ul", TAct::Underline, 0},
    {"uld", TAct::Underline, 0},
    {"uldash", TAct::Underline, 0},
    {"ulw", TAct::Underline, 0},
    {"ulth", TAct::Underline, 0},
    {"ulwave", TAct::Underline, 0},
    {"uldb", TAct::DoubleUnderline, 0},
    {"ulnone", TAct::NoUnderline, 0},
    {"strike", TAct::Strike, 0},
    {"striked", TAct::Strike, 0},
    {"v", TAct::Hidden, 0},
    {"super", TAct::Super, 0},
    {"up", TAct::Super, 0},
    {"nosupersub", TAct::NoSuper, 0},
    {"plain", TAct::Plain, 0},
    {"f", TAct::Font, 0},
    {"fs", TAct::FontSize, 0},
    {"cf", TAct::Color, 0},
    // Paragraph formatting
    {"pard", TAct::ParDefault, 0},
    {"li", TAct::LeftIndent, 0},
    {"fi", TAct::FirstIndent, 0},
    {"ri", TAct::RightIndent, 0},
    {"ql", TAct::Align, 'l'},
    {"qc", TAct::Align, 'c'},
    {"qr", TAct::Align, 'r'},
    {"qj", TAct::Align, 'j'},
    {"keepn", TAct::KeepNext, 0},
    {"intbl", TAct::InTable, 0},
    // Structure
    {"par", TAct::Par, 0},
    {"sect", TAct::Par, 0},
    {"line", TAct::Line, 0},
    {"tab", TAct::Tab, 0},
    {"page", TAct::Page, 0},
    {"pagebb", TAct::PageBefore, 0},
    {"cell", TAct::Cell, 0},
    {"row", TAct::Row, 0},
    // Characters
    {"lquote", TAct::Char, 0x2018},
    {"rquote", TAct::Char, 0x2019},
    {"ldblquote", TAct::Char, 0x201C},
    {"rdblquote", TAct::Char, 0x201D},
    {"bullet", TAct::Char, 0x2022},
    {"endash", TAct::Char, 0x2013},
    {"emdash", TAct::Char, 0x2014},
    {"enspace", TAct::Char, 0x2002},
    {"emspace", TAct::Char, 0x2003},
    {"qmspace", TAct::Char, 0x2005},
    {"u", TAct::Unicode, 0},
    {"uc", TAct::UnicodeSkip, 0},
    // Code pages and fonts
    {"ansi", TAct::CodePage, 1252},
    {"mac", TAct::CodePage, 10000},
    {"pc", TAct::CodePage, 437},
    {"pca", TAct::CodePage, 850},
    {"ansicpg", TAct::AnsiPage, 0},
    {"deff", TAct::DefaultFont, 0},
    {"fmodern", TAct::FontFamilyFixed, 0},
    {"fprq", TAct::FontPitch, 0},
    {"fcharset", TAct::FontCharset, 0},
    {"red", TAct::Red, 0},
    {"green", TAct::Green, 0},
    {"blue", TAct::Blue, 0},
    // Pictures
    {"bin", TAct::Binary, 0},
    {"wbitmap", TAct::PictFormat, int(TPicture::TFormat::WindowsBitmap)},
    {"dibitmap", TAct::PictFormat, int(TPicture::TFormat::Dib)},
    {"pngblip", TAct::PictFormat, int(TPicture::TFormat::Png)},
    {"jpegblip", TAct::PictFormat, int(TPicture::TFormat::Jpeg)},
    {"wmetafile", TAct::PictFormat, kMetafile},
    {"emfblip", TAct::PictFormat, kMetafile},
    {"pmmetafile", TAct::PictFormat, kMetafile},
    {"macpict", TAct::PictFormat, kMetafile},
    {"picw", TAct::PictWidth, 0},
    {"pich", TAct::PictHeight, 0},
    {"wbmbitspixel", TAct::PictBits, 0},
    {"wbmwidthbytes", TAct::PictWidthBytes, 0},
};

// Control words are looked up for nearly every few bytes of a file: an open
// table with a cheap hash, sized well above the word count, beats a general
// hash map here by a wide margin.
class TWordTable {
 public:
  TWordTable() {
    for (const TWord& word : kWords) {
      size_t at = Hash(word.Name) & kMask;
      while (FSlots[at]) at = (at + 1) & kMask;
      FSlots[at] = &word;
    }
  }
  const TWord* Find(std::string_view name) const {
    for (size_t at = Hash(name) & kMask; FSlots[at]; at = (at + 1) & kMask)
      if (FSlots[at]->Name == name) return FSlots[at];
    return nullptr;
  }

 private:
  static constexpr size_t kSize = 1024;
  static constexpr size_t kMask = kSize - 1;
  static_assert(std::size(kWords) * 4 < kSize, "the table must stay sparse");
  static size_t Hash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash ^ (hash >> 15);
  }
  const TWord* FSlots[kSize] = {};
};

const TWord* FindWord(std::string_view name) {
  static const TWordTable table;
  return table.Find(name);
}

// Fonts whose family and pitch a writer often leaves out (\fnil) but whose
// text is code all the same.
bool IsKnownFixedFont(std::string_view name) {
  static const char* const kFixed[] = {"courier", "courier new", "lucida console", "consolas",
                                       "fixedsys", "terminal", "lucida sans typewriter",
                                       "dejavu sans mono", "liberation mono", "noto mono",
                                       "source code pro", "menlo", "monaco", "andale mono"};
  std::string lower = AsciiLowerCase(name);
  while (!lower.empty() && lower.back() == ' ') lower.pop_back();
  for (const char* fixed : kFixed)
    if (lower == fixed) return true;
  return false;
}

enum THot : std::uint8_t { kHotUnderline = 1, kHotDouble = 2, kHotStrike = 4 };

struct TCharState {
  bool Bold = false, Italic = false, Hidden = false, Super = false;
  std::uint8_t Hot = 0;
  int Font = -1;  // -1: the default font
  int HalfPoints = 0;
  int Color = -1;  // -1: the default colour
};

struct TParaState {
  int Left = 0, First = 0, Right = 0;
  char Align = 'l';
  bool KeepNext = false, InTable = false;
};

struct TGroup {
  TCharState Char;
  TParaState Para;
  TDest Dest = TDest::Body;
  int UnicodeSkip = 1;
};

// A piece of a paragraph while it is being read: hidden text and hotspot
// marks are still separate from the style.
struct TRun {
  TInline Piece;
  bool Hidden = false;
  std::uint8_t Hot = 0;
};

struct TFont {
  bool Fixed = false;
  int CodePage = 0;
  bool Symbol = false;  // the Symbol font: its letters are Greek, its bytes symbols
};

// The characters of the Symbol font that help texts use (Greek letters,
// bullets, arrows, mathematical signs); other bytes read as Windows-1252.
std::uint32_t SymbolCharacter(unsigned char byte) {
  static const char16_t kUpper[] = u"\u0391\u0392\u03A7\u0394\u0395\u03A6\u0393\u0397\u0399\u03D1\u039A\u039B\u039C"
                                   u"\u039D\u039F\u03A0\u0398\u03A1\u03A3\u03A4\u03A5\u03C2\u03A9\u039E\u03A8\u0396";
  static const char16_t kLower[] = u"\u03B1\u03B2\u03C7\u03B4\u03B5\u03C6\u03B3\u03B7\u03B9\u03D5\u03BA\u03BB\u03BC"
                                   u"\u03BD\u03BF\u03C0\u03B8\u03C1\u03C3\u03C4\u03C5\u03D6\u03C9\u03BE\u03C8\u03B6";
  if (byte >= 'A' && byte <= 'Z') return kUpper[byte - 'A'];
  if (byte >= 'a' && byte <= 'z') return kLower[byte - 'a'];
  switch (byte) {
    case 0xA3: return 0x2264;  // less or equal
    case 0xAB: return 0x2194;
    case 0xAC: return 0x2190;  // arrows left, up, right, down
    case 0xAD: return 0x2191;
    case 0xAE: return 0x2192;
    case 0xAF: return 0x2193;
    case 0xB0: return 0x00B0;  // degree
    case 0xB1: return 0x00B1;  // plus-minus
    case 0xB3: return 0x2265;  // greater or equal
    case 0xB4: return 0x00D7;  // times
    case 0xB7: return 0x2022;  // bullet
    case 0xB8: return 0x00F7;  // divide
    case 0xB9: return 0x2260;  // not equal
    case 0xBB: return 0x2248;  // almost equal
    case 0xBC: return 0x2026;  // ellipsis
    case 0xD2: case 0xE2: return 0x00AE;  // registered
    case 0xD3: case 0xE3: return 0x00A9;  // copyright
    case 0xD4: case 0xE4: return 0x2122;  // trade mark
    default: return 0;
  }
}

struct TPictureState {
  TPicture Picture;
  int Format = -2;  // -2 none given, kMetafile, or a TPicture::TFormat
  int HighNibble = -1;
  bool TooLarge = false;
};

std::string Trimmed(std::string_view text) { return std::string(Trim(text)); }

std::vector<std::string> SplitList(std::string_view text) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from <= text.size()) {
    size_t to = text.find(';', from);
    if (to == std::string_view::npos) to = text.size();
    std::string item = Trimmed(text.substr(from, to - from));
    if (!item.empty()) out.push_back(std::move(item));
    from = to + 1;
  }
  return out;
}

std::uint32_t LittleEndian(const std::string& data, size_t at, size_t size) {
  std::uint32_t value = 0;
  for (size_t i = 0; i < size; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + i])) << (8 * i);
  return value;
}

std::uint32_t BigEndian(const std::string& data, size_t at, size_t size) {
  std::uint32_t value = 0;
  for (size_t i = 0; i < size; ++i) value = value << 8 | static_cast<unsigned char>(data[at + i]);
  return value;
}

// Width and height from the picture's own header, where it has one.
void ReadPictureSize(TPicture& picture) {
  const std::string& d = picture.Data;
  auto set = [&](std::int64_t width, std::int64_t height) {
    if (width > 0 && width < 1 << 20 && height != 0 && height > -(1 << 20) && height < 1 << 20) {
      picture.Width = static_cast<int>(width);
      picture.Height = static_cast<int>(height < 0 ? -height : height);
    }
  };
  switch (picture.Format) {
    case TPicture::TFormat::Dib:
      if (d.size() >= 16) {
        std::uint32_t headerSize = LittleEndian(d, 0, 4);
        if (headerSize == 12) {
          set(LittleEndian(d, 4, 2), static_cast<std::int16_t>(LittleEndian(d, 6, 2)));
          picture.BitsPerPixel = static_cast<int>(LittleEndian(d, 10, 2));
        } else if (headerSize >= 40) {
          set(static_cast<std::int32_t>(LittleEndian(d, 4, 4)), static_cast<std::int32_t>(LittleEndian(d, 8, 4)));
          picture.BitsPerPixel = static_cast<int>(LittleEndian(d, 14, 2));
        }
      }
      break;
    case TPicture::TFormat::Png:
      if (d.size() >= 24 && d.compare(12, 4, "IHDR") == 0) set(BigEndian(d, 16, 4), BigEndian(d, 20, 4));
      break;
    case TPicture::TFormat::Jpeg:
      // The first start-of-frame marker holds the size.
      for (size_t at = 2; at + 9 < d.size();) {
        if (static_cast<unsigned char>(d[at]) != 0xFF) break;
        unsigned marker = static_cast<unsigned char>(d[at + 1]);
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
          set(BigEndian(d, at + 7, 2), BigEndian(d, at + 5, 2));
          break;
        }
        at += 2 + BigEndian(d, at + 2, 2);
      }
      break;
    default:
      break;
  }
}

// The target a hotspot's hidden text names: [%|*]id[>window][@file], or !macro.
TLink ParseTarget(std::string_view hidden, TLink::TKind kind) {
  TLink link;
  link.Kind = kind;
  std::string text = Trimmed(hidden);
  if (!text.empty() && text[0] == '!') {
    link.IsMacro = true;
    link.Target = Trimmed(std::string_view(text).substr(1));
    return link;
  }
  if (!text.empty() && (text[0] == '%' || text[0] == '*')) {
    link.Prefix = text[0];
    text.erase(0, 1);
  }
  size_t cut = text.find_first_of("@>");
  link.Target = Trimmed(std::string_view(text).substr(0, std::min(cut, text.size())));
  while (cut != std::string::npos) {
    size_t next = text.find_first_of("@>", cut + 1);
    std::string part = Trimmed(std::string_view(text).substr(cut + 1, next == std::string::npos ? std::string::npos : next - cut - 1));
    (text[cut] == '@' ? link.File : link.Window) = part;
    cut = next;
  }
  return link;
}

// "{bmc file}", "{bml file}", "{bmr file}" (and their "t"/"wd" forms): a
// picture named by file, written as literal text in the topic.
bool FindBitmapReference(const std::string& text, size_t from, size_t& at, size_t& end, TPicture& picture) {
  for (at = text.find("{bm", from); at != std::string::npos; at = text.find("{bm", at + 1)) {
    if (at + 4 >= text.size()) return false;
    char align = static_cast<char>(text[at + 3] | 0x20);
    if (align != 'c' && align != 'l' && align != 'r') continue;
    size_t name = at + 4;
    while (name < text.size() && text[name] != ' ' && text[name] != '}') ++name;  // "t", "wd"
    end = text.find('}', name);
    if (end == std::string::npos) return false;
    std::string file = Trimmed(std::string_view(text).substr(name, end - name));
    if (file.empty()) continue;
    picture = TPicture{};
    picture.Format = TPicture::TFormat::FileReference;
    picture.FileName = file;
    picture.Align = align;
    ++end;
    return true;
  }
  return false;
}

class TReader {
 public:
  TReader(std::string_view rtf, const std::string& path) : FIn(rtf) { FFile.Path = path; }

  TTopicFile Read();

 private:
  // Input
  void ReadControl();
  void Open();
  void Close();
  void Do(const TWord& word, bool hasParam, int param);
  void Text(std::string_view utf8);
  void Byte(unsigned char byte);
  void CodePoint(std::uint32_t point);
  bool SkipUnicodeFallback();
  void SelectCodePage();
  void CommitFont();
  bool InSymbolFont() const;

  // Output
  void EndParagraph(bool always);
  // Flush: the paragraph being read and its footnotes belong to the topic
  // that ends (not so when a lost page break is found inside it).
  void EndTopic(bool flush = true);
  void ApplyNotes();
  void EndFootnote();
  void EndPicture();
  void AddRun(TInline piece);
  TStyle CurrentStyle() const;
  // A problem in the topic being read (named by its id or its number).
  void Problem(std::string message, std::string topic = {});
  void AddProblem(std::string topic, std::string message);

  TGroup& Top() { return FStack.back(); }

  std::string_view FIn;
  size_t FAt = 0;
  TTopicFile FFile;
  // The line FAt is on, counted forward as the reading goes.
  int CurrentLine();
  size_t FLineCounted = 0;
  int FLine = 1;

  std::vector<TGroup> FStack;
  size_t FOverflow = 0;      // groups opened beyond kMaxDepth and not yet closed
  bool FStarPending = false; // "\*" seen: skip the group unless the next word is known
  bool FTooDeepReported = false;
  bool FExtraCloseReported = false;
  size_t FSkipFallback = 0;  // characters still to skip after \uN
  std::uint32_t FHighSurrogate = 0;

  TCodePageDecoder FDecoder;
  int FDocumentPage = 1252;
  int FDefaultFont = 0;
  std::unordered_map<int, TFont> FFonts;
  int FFontEntry = -1;
  std::string FFontName;
  bool FFontFixed = false;
  int FFontPage = 0;
  int FFontCharset = 0;
  std::vector<std::optional<std::uint32_t>> FColors;
  int FRed = -1, FGreen = -1, FBlue = -1;

  // The topic and paragraph being read.
  TTopic FTopic;
  size_t FTopicNumber = 1;
  bool FTopicHasContent = false;
  std::vector<TRun> FRuns;
  bool FRunOpen = false;  // the last run was made in the current state: text goes on it

  // The footnote being read, and the mark that introduced it.
  std::string FFootnoteText;
  // Footnotes of the paragraph being read: they go to its topic when it ends.
  struct TNote {
    char Mark;
    std::string Text;
  };
  std::vector<TNote> FNotes;
  bool FBodyHasContent = false;  // some paragraph of the topic shows something
  char FFootnoteMark = 0;
  char FMarkToDrop = 0;  // a writer's echo of the mark just after the footnote

  TPictureState FPict;
  size_t FDroppedProblems = 0;
};

void TReader::Problem(std::string message, std::string topic) {
  if (topic.empty() && !FTopic.Ids.empty()) topic = FTopic.Ids.front();
  for (auto note = FNotes.begin(); topic.empty() && note != FNotes.end(); ++note)
    if (note->Mark == '#') topic = note->Text;
  if (topic.empty()) message = "topic " + std::to_string(FTopicNumber) + ": " + message;
  AddProblem(std::move(topic), std::move(message));
}

void TReader::AddProblem(std::string topic, std::string message) {
  if (FFile.Problems.size() >= kMaxProblems) {
    ++FDroppedProblems;
    return;
  }
  FFile.Problems.push_back({FFile.Path, std::move(topic), std::move(message)});
}

TStyle TReader::CurrentStyle() const {
  const TCharState& c = FStack.back().Char;
  TStyle style;
  style.Bold = c.Bold;
  style.Italic = c.Italic;
  style.Underline = (c.Hot & (kHotUnderline | kHotDouble)) != 0;
  style.Strike = (c.Hot & kHotStrike) != 0;
  style.HalfPoints = c.HalfPoints;
  int font = c.Font < 0 ? FDefaultFont : c.Font;
  auto found = FFonts.find(font);
  style.Code = found != FFonts.end() && found->second.Fixed;
  if (c.Color >= 0 && static_cast<size_t>(c.Color) < FColors.size()) style.Color = FColors[c.Color];
  return style;
}

void TReader::AddRun(TInline piece) {
  FRunOpen = false;
  const TCharState& c = Top().Char;
  if (!c.Hidden && (piece.Kind != TInline::TKind::Text || !Trimmed(piece.Text).empty())) FTopicHasContent = true;
  if (piece.Kind == TInline::TKind::Text && !FRuns.empty()) {
    TRun& last = FRuns.back();
    if (last.Piece.Kind == TInline::TKind::Text && last.Hidden == c.Hidden && last.Hot == c.Hot &&
        last.Piece.Style == piece.Style) {
      last.Piece.Text += piece.Text;
      return;
    }
  }
  TRun run;
  run.Piece = std::move(piece);
  run.Hidden = c.Hidden;
  run.Hot = c.Hot;
  FRuns.push_back(std::move(run));
}

void TReader::Text(std::string_view utf8) {
  if (utf8.empty()) return;
  switch (Top().Dest) {
    case TDest::Body: {
      if (FMarkToDrop != 0) {
        bool echo = Top().Char.Super && utf8.size() == 1 && utf8[0] == FMarkToDrop;
        FMarkToDrop = 0;
        if (echo) return;
      }
      // Text in the state of the run before it continues that run.
      if (FRunOpen && !FRuns.empty()) {
        if (!FTopicHasContent && !Top().Char.Hidden && !Trimmed(utf8).empty()) FTopicHasContent = true;
        FRuns.back().Piece.Text.append(utf8);
        break;
      }
      TInline piece;
      piece.Text = std::string(utf8);
      piece.Style = CurrentStyle();
      AddRun(std::move(piece));
      FRunOpen = true;
      break;
    }
    case TDest::Footnote:
      FFootnoteText += utf8;
      break;
    case TDest::FontTable:
      FFontName += utf8;
      if (FFontName.find(';') != std::string::npos) {
        FFontName.erase(FFontName.find(';'));
        CommitFont();
      }
      break;
    case TDest::ColorTable:
      if (utf8.find(';') != std::string_view::npos) {
        if (FRed < 0 && FGreen < 0 && FBlue < 0)
          FColors.emplace_back();
        else
          FColors.emplace_back(static_cast<std::uint32_t>(std::max(FRed, 0) << 16 | std::max(FGreen, 0) << 8 |
                                                          std::max(FBlue, 0)));
        FRed = FGreen = FBlue = -1;
      }
      break;
    default:
      break;
  }
}

void TReader::CodePoint(std::uint32_t point) {
  if (point >= 0xD800 && point <= 0xDBFF) {
    FHighSurrogate = point;
    return;
  }
  if (point >= 0xDC00 && point <= 0xDFFF && FHighSurrogate != 0) point = 0x10000 + ((FHighSurrogate - 0xD800) << 10) + (point - 0xDC00);
  FHighSurrogate = 0;
  std::string utf8;
  AppendUtf8(utf8, point);
  Text(utf8);
}

void TReader::SelectCodePage() {
  const TCharState& c = Top().Char;
  int font = c.Font < 0 ? FDefaultFont : c.Font;
  auto found = FFonts.find(font);
  int page = found != FFonts.end() && found->second.CodePage != 0 ? found->second.CodePage : FDocumentPage;
  if (page != FDecoder.Selected() && !FDecoder.Select(page))
    Problem("code page " + std::to_string(page) + " is not known here; its text is read as Windows-1252");
}

void TReader::Byte(unsigned char byte) {
  if (Top().Dest == TDest::Picture) {
    // Hex digits of the picture; anything else in it is ignored.
    int nibble = byte >= '0' && byte <= '9' ? byte - '0'
                 : (byte | 0x20) >= 'a' && (byte | 0x20) <= 'f' ? (byte | 0x20) - 'a' + 10 : -1;
    if (nibble < 0 || FPict.TooLarge) return;
    if (FPict.HighNibble < 0) {
      FPict.HighNibble = nibble;
      return;
    }
    if (FPict.Picture.Data.size() >= kMaxPictureBytes) {
      FPict.TooLarge = true;
      return;
    }
    FPict.Picture.Data += static_cast<char>(FPict.HighNibble << 4 | nibble);
    FPict.HighNibble = -1;
    return;
  }
  if (Top().Dest == TDest::Skip) return;
  if (!FDecoder.Pending() && InSymbolFont()) {
    if (std::uint32_t symbol = SymbolCharacter(byte)) {
      CodePoint(symbol);
      return;
    }
  }
  if (byte < 0x80 && !FDecoder.Pending()) {
    char c = static_cast<char>(byte);
    Text(std::string_view(&c, 1));
    return;
  }
  SelectCodePage();
  std::string utf8;
  FDecoder.Put(byte, utf8);
  Text(utf8);
}

bool TReader::SkipUnicodeFallback() {
  if (FSkipFallback == 0) return false;
  --FSkipFallback;
  return true;
}

void TReader::CommitFont() {
  if (FFontEntry >= 0) {
    const std::string name = Trimmed(FFontName);
    TFont& font = FFonts[FFontEntry];
    font.Fixed = FFontFixed || IsKnownFixedFont(name);
    font.CodePage = FFontPage;
    font.Symbol = FFontCharset == 2 && (name == "Symbol" || name == "symbol");
  }
  FFontEntry = -1;
  FFontName.clear();
}

bool TReader::InSymbolFont() const {
  const int font = FStack.back().Char.Font < 0 ? FDefaultFont : FStack.back().Char.Font;
  auto found = FFonts.find(font);
  return found != FFonts.end() && found->second.Symbol;
}

void TReader::Open() {
  FSkipFallback = 0;
  FRunOpen = false;
  if (FStack.size() >= kMaxDepth) {
    ++FOverflow;
    if (!FTooDeepReported) {
      FTooDeepReported = true;
      Problem("groups nested deeper than " + std::to_string(kMaxDepth) + " levels; the deeper ones are read as one");
    }
    return;
  }
  FStack.push_back(FStack.back());
}

void TReader::Close() {
  FSkipFallback = 0;
  FRunOpen = false;
  FStarPending = false;
  if (FOverflow > 0) {
    --FOverflow;
    return;
  }
  if (FStack.size() <= 1) {
    if (!FExtraCloseReported) {
      FExtraCloseReported = true;
      Problem("a \"}\" closes a group that was never opened");
    }
    return;
  }
  TDest ending = Top().Dest;
  FStack.pop_back();
  if (ending != Top().Dest) {
    if (ending == TDest::Footnote) EndFootnote();
    if (ending == TDest::Picture) EndPicture();
    if (ending == TDest::FontTable && !Trimmed(FFontName).empty()) CommitFont();  // an entry without its ";"
  }
}

void TReader::EndFootnote() {
  char mark = FFootnoteMark;
  std::string text = Trimmed(FFootnoteText);
  FFootnoteText.clear();
  // The footnote's text repeats its mark before the text proper.
  if (mark == 0 && !text.empty() && static_cast<unsigned char>(text[0]) < 0x80) mark = text[0];
  if (!text.empty() && text[0] == mark) text = Trimmed(std::string_view(text).substr(1));
  if (mark == 0) return;
  FTopicHasContent = true;
  // A second title after the topic's text means a new topic whose page break
  // a word processor lost: it begins with this paragraph's footnotes.
  if (mark == '$' && FBodyHasContent && !FTopic.Title.empty()) {
    std::vector<TRun> runs = std::move(FRuns);
    FRuns.clear();
    EndTopic(false);
    FRuns = std::move(runs);
    FTopicHasContent = true;
  }
  FMarkToDrop = mark;
  FNotes.push_back({mark, std::move(text)});
}

void TReader::ApplyNotes() {
  for (TNote& note : FNotes) {
    std::string& text = note.Text;
    switch (note.Mark) {
      case '#':
        // Duplicates are found over the whole help, where they matter.
        if (!text.empty()) FTopic.Ids.push_back(text);
        break;
      case '$':
        if (FTopic.Title.empty()) FTopic.Title = text;
        break;
      case 'K':
        for (std::string& keyword : SplitList(text)) FTopic.Keywords.push_back(std::move(keyword));
        break;
      case 'A':
        for (std::string& keyword : SplitList(text)) FTopic.AKeywords.push_back(std::move(keyword));
        break;
      case '+':
        FTopic.Browse = text;
        break;
      default:
        FTopic.Footnotes[note.Mark].push_back(text);
        break;
    }
  }
  FNotes.clear();
}

void TReader::EndPicture() {
  TPictureState pict = std::move(FPict);
  FPict = TPictureState{};
  if (pict.Format == kMetafile) {
    Problem("a metafile picture is skipped (only bitmaps, PNG and JPEG are read)");
    return;
  }
  if (pict.Format == -2) {
    Problem("a picture of an unknown format is skipped");
    return;
  }
  if (pict.TooLarge) {
    Problem("a picture larger than " + std::to_string(kMaxPictureBytes >> 20) + " MB is skipped");
    return;
  }
  if (pict.Picture.Data.empty()) {
    Problem("an empty picture is skipped");
    return;
  }
  pict.Picture.Format = static_cast<TPicture::TFormat>(pict.Format);
  ReadPictureSize(pict.Picture);
  if (Top().Dest != TDest::Body) return;  // a picture in a footnote shows nowhere
  TInline piece;
  piece.Kind = TInline::TKind::Picture;
  piece.Style = CurrentStyle();
  piece.Picture = std::move(pict.Picture);
  AddRun(std::move(piece));
}

void TReader::Do(const TWord& word, bool hasParam, int param) {
  TGroup& g = Top();
  TCharState& c = g.Char;
  const bool on = !hasParam || param != 0;
  // Formatting words inside skipped or table destinations change nothing shown.
  switch (word.Act) {
    case TAct::Dest:
      g.Dest = g.Dest == TDest::Skip ? TDest::Skip : static_cast<TDest>(word.Arg);
      if (g.Dest == TDest::Footnote) {
        // The mark is the character just before the footnote in the text.
        FFootnoteText.clear();
        FFootnoteMark = 0;
        FMarkToDrop = 0;
        if (!FRuns.empty() && FRuns.back().Piece.Kind == TInline::TKind::Text) {
          std::string& text = FRuns.back().Piece.Text;
          if (!text.empty() && static_cast<unsigned char>(text.back()) > ' ' &&
              static_cast<unsigned char>(text.back()) < 0x80) {
            FFootnoteMark = text.back();
            FRunOpen = false;
            text.pop_back();
            if (text.empty()) FRuns.pop_back();
          }
        }
      } else if (g.Dest == TDest::Picture) {
        FPict = TPictureState{};
      } else if (g.Dest == TDest::FontTable) {
        FFontEntry = -1;
        FFontName.clear();
      }
      return;
    case TAct::Transparent:
      return;
    case TAct::Bold: c.Bold = on; return;
    case TAct::Italic: c.Italic = on; return;
    case TAct::Underline: c.Hot = on ? (c.Hot | kHotUnderline) : (c.Hot & ~kHotUnderline); return;
    case TAct::DoubleUnderline: c.Hot = on ? (c.Hot | kHotDouble) : (c.Hot & ~kHotDouble); return;
    case TAct::NoUnderline: c.Hot &= ~(kHotUnderline | kHotDouble); return;
    case TAct::Strike: c.Hot = on ? (c.Hot | kHotStrike) : (c.Hot & ~kHotStrike); return;
    case TAct::Hidden: c.Hidden = on; return;
    case TAct::Super: c.Super = on; return;
    case TAct::NoSuper: c.Super = false; return;
    case TAct::Plain: c = TCharState{}; return;
    case TAct::Font:
      if (g.Dest == TDest::FontTable) {
        FFontEntry = param;
        FFontName.clear();
        FFontFixed = false;
        FFontPage = 0;
        FFontCharset = 0;
      } else {
        c.Font = param;
      }
      return;
    case TAct::FontSize: c.HalfPoints = std::clamp(param, 0, 3276); return;
    case TAct::Color: c.Color = param; return;
    case TAct::ParDefault: g.Para = TParaState{}; return;
    case TAct::LeftIndent: g.Para.Left = param; return;
    case TAct::FirstIndent: g.Para.First = param; return;
    case TAct::RightIndent: g.Para.Right = param; return;
    case TAct::Align: g.Para.Align = static_cast<char>(word.Arg); return;
    case TAct::KeepNext: g.Para.KeepNext = on; return;
    case TAct::InTable: g.Para.InTable = on; return;
    case TAct::Par:
    case TAct::Row:
      if (g.Dest == TDest::Body) EndParagraph(true);
      else if (g.Dest == TDest::Footnote) FFootnoteText += ' ';
      return;
    case TAct::Line:
    case TAct::Tab:
    case TAct::Cell:
      if (g.Dest == TDest::Body) {
        TInline piece;
        piece.Kind = word.Act == TAct::Line ? TInline::TKind::LineBreak : TInline::TKind::Tab;
        piece.Style = CurrentStyle();
        if (!c.Hidden) AddRun(std::move(piece));
      } else if (g.Dest == TDest::Footnote) {
        FFootnoteText += ' ';
      }
      return;
    case TAct::Page:
      if (g.Dest == TDest::Body) EndTopic();
      return;
    case TAct::PageBefore:
      // Word processors turn a page break into "new page before" on the next
      // paragraph, which opens with the next topic's footnotes.
      if (g.Dest == TDest::Body && on) EndTopic();
      return;
    case TAct::Char: {
      std::string utf8;
      AppendUtf8(utf8, static_cast<std::uint32_t>(word.Arg));
      Text(utf8);
      return;
    }
    case TAct::Unicode:
      CodePoint(static_cast<std::uint32_t>(param < 0 ? param + 65536 : param));
      FSkipFallback = static_cast<size_t>(g.UnicodeSkip);
      return;
    case TAct::UnicodeSkip: g.UnicodeSkip = std::clamp(param, 0, 16); return;
    case TAct::CodePage: FDocumentPage = word.Arg; return;
    case TAct::AnsiPage:
      if (hasParam && param > 0) FDocumentPage = param;
      return;
    case TAct::DefaultFont: FDefaultFont = param; return;
    case TAct::FontFamilyFixed:
      if (g.Dest == TDest::FontTable) FFontFixed = true;
      return;
    case TAct::FontPitch:
      if (g.Dest == TDest::FontTable && param == 1) FFontFixed = true;
      return;
    case TAct::FontCharset:
      if (g.Dest == TDest::FontTable) {
        FFontCharset = param;
        FFontPage = CodePageOfCharset(param);
      }
      return;
    case TAct::Red: FRed = std::clamp(param, 0, 255); return;
    case TAct::Green: FGreen = std::clamp(param, 0, 255); return;
    case TAct::Blue: FBlue = std::clamp(param, 0, 255); return;
    case TAct::Binary: {
      // Raw bytes follow; in a picture they are its data, elsewhere skipped.
      size_t size = std::min(static_cast<size_t>(std::max(param, 0)), FIn.size() - FAt);
      if (g.Dest == TDest::Picture && !FPict.TooLarge) {
        if (FPict.Picture.Data.size() + size > kMaxPictureBytes)
          FPict.TooLarge = true;
        else
          FPict.Picture.Data.append(FIn.substr(FAt, size));
      }
      FAt += size;
      return;
    }
    case TAct::PictFormat: FPict.Format = word.Arg; return;
    case TAct::PictWidth: FPict.Picture.Width = std::max(param, 0); return;
    case TAct::PictHeight: FPict.Picture.Height = std::max(param, 0); return;
    case TAct::PictBits: FPict.Picture.BitsPerPixel = std::max(param, 0); return;
    case TAct::PictWidthBytes: FPict.Picture.BytesPerLine = std::max(param, 0); return;
  }
}

void TReader::ReadControl() {
  // FAt is just past the backslash. A control word may change the state of
  // the text after it: that text starts a run of its own (merged if equal).
  if (FAt >= FIn.size()) return;
  if (FIn[FAt] != '\'') FRunOpen = false;
  unsigned char first = static_cast<unsigned char>(FIn[FAt]);
  if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) {
    ++FAt;
    bool star = false;
    switch (first) {
      case '*': star = true; break;
      case '\'': {
        auto hex = [&](size_t at) -> int {
          if (at >= FIn.size()) return -1;
          unsigned char h = static_cast<unsigned char>(FIn[at]) | 0x20;
          return h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : -1;
        };
        int high = hex(FAt), low = hex(FAt + 1);
        if (high < 0 || low < 0) break;
        FAt += 2;
        if (!SkipUnicodeFallback()) Byte(static_cast<unsigned char>(high << 4 | low));
        break;
      }
      case '\r':
      case '\n':
        if (!SkipUnicodeFallback() && Top().Dest == TDest::Body) EndParagraph(true);
        break;
      case '~':
        if (!SkipUnicodeFallback()) CodePoint(0xA0);
        break;
      case '_':
        if (!SkipUnicodeFallback()) CodePoint(0x2011);
        break;
      case '-':
        SkipUnicodeFallback();  // an optional hyphen shows only at a line break
        break;
      default:  // "\\", "\{", "\}" and other symbols stand for themselves
        if (!SkipUnicodeFallback()) Byte(first);
        break;
    }
    FStarPending = star;
    return;
  }
  size_t nameStart = FAt;
  while (FAt < FIn.size() &&
         ((FIn[FAt] >= 'a' && FIn[FAt] <= 'z') || (FIn[FAt] >= 'A' && FIn[FAt] <= 'Z')))
    ++FAt;
  std::string_view name = FIn.substr(nameStart, FAt - nameStart);
  bool hasParam = false;
  bool negative = false;
  long long value = 0;
  if (FAt < FIn.size() && FIn[FAt] == '-' && FAt + 1 < FIn.size() && FIn[FAt + 1] >= '0' && FIn[FAt + 1] <= '9') {
    negative = true;
    ++FAt;
  }
  size_t digits = 0;
  while (FAt < FIn.size() && FIn[FAt] >= '0' && FIn[FAt] <= '9') {
    if (digits++ < 10) value = value * 10 + (FIn[FAt] - '0');
    ++FAt;
    hasParam = true;
  }
  if (FAt < FIn.size() && FIn[FAt] == ' ') ++FAt;
  value = std::clamp(negative ? -value : value, -2147483647LL, 2147483647LL);
  const int param = static_cast<int>(value);

  const bool star = FStarPending;
  FStarPending = false;
  const TWord* word = FindWord(name);
  // \bin must take its bytes even where its text is skipped.
  if (word != nullptr && word->Act == TAct::Binary) {
    Do(*word, hasParam, param);
    return;
  }
  if (SkipUnicodeFallback()) return;
  if (Top().Dest == TDest::Skip) return;
  if (word == nullptr) {
    if (star) Top().Dest = TDest::Skip;
    return;
  }
  Do(*word, hasParam, hasParam ? param : 0);
}

int TReader::CurrentLine() {
  const size_t to = std::min(FAt, FIn.size());
  if (to > FLineCounted) {
    FLine += static_cast<int>(std::count(FIn.begin() + static_cast<std::ptrdiff_t>(FLineCounted),
                                         FIn.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
    FLineCounted = to;
  }
  return FLine;
}

void TReader::EndParagraph(bool always) {
  ApplyNotes();
  if (!always && FRuns.empty()) return;
  const TParaState& state = Top().Para;
  TParagraph paragraph;
  paragraph.LeftIndent = state.Left;
  paragraph.FirstIndent = state.First;
  paragraph.RightIndent = state.Right;
  paragraph.Align = state.Align;
  paragraph.NonScrolling = state.KeepNext;
  paragraph.InTable = state.InTable;

  // Hotspots: marked runs followed by hidden text that names the target. The
  // hidden runs are dropped as the visible ones move down over them, and the
  // stretch of marked runs without a link that ends at the last visible run
  // is kept track of, so that a paragraph of many hotspots is read in one pass.
  std::vector<TRun>& runs = FRuns;
  size_t kept = 0;       // runs[0, kept) are the visible runs so far
  size_t hotStart = 0;   // runs[hotStart, kept) are marked and not yet linked
  for (size_t i = 0; i < runs.size();) {
    if (!runs[i].Hidden) {
      if (runs[i].Hot == 0 || runs[i].Piece.Link) hotStart = kept + 1;
      if (kept != i) runs[kept] = std::move(runs[i]);
      ++kept;
      ++i;
      continue;
    }
    std::string target;
    for (; i < runs.size() && runs[i].Hidden; ++i) target += runs[i].Piece.Text;
    if (hotStart < kept && !Trimmed(target).empty()) {
      const std::uint8_t hot = runs[kept - 1].Hot;
      TLink link = ParseTarget(target, hot & (kHotDouble | kHotStrike) ? TLink::TKind::Jump : TLink::TKind::Popup);
      for (size_t k = hotStart; k < kept; ++k) {
        runs[k].Piece.Link = link;
        runs[k].Piece.Style.Underline = false;
        runs[k].Piece.Style.Strike = false;
      }
      hotStart = kept;
    }
  }
  runs.resize(kept);

  paragraph.Inlines.reserve(runs.size());
  for (TRun& run : runs) {
    if (run.Piece.Kind != TInline::TKind::Text) {
      paragraph.Inlines.push_back(std::move(run.Piece));
      continue;
    }
    // Pictures named by file, in the text itself (also a hotspot's).
    const std::string& text = run.Piece.Text;
    size_t from = 0, at = 0, end = 0;
    TPicture picture;
    while (FindBitmapReference(text, from, at, end, picture)) {
      if (at > from) {
        TInline before = run.Piece;
        before.Text = text.substr(from, at - from);
        paragraph.Inlines.push_back(std::move(before));
      }
      TInline piece;
      piece.Kind = TInline::TKind::Picture;
      piece.Style = run.Piece.Style;
      piece.Link = run.Piece.Link;  // a picture can be a hotspot
      picture.Line = CurrentLine();
      piece.Picture = std::move(picture);
      paragraph.Inlines.push_back(std::move(piece));
      from = end;
    }
    if (from == 0) {
      paragraph.Inlines.push_back(std::move(run.Piece));
    } else if (from < text.size()) {
      TInline rest = run.Piece;
      rest.Text = text.substr(from);
      paragraph.Inlines.push_back(std::move(rest));
    }
  }
  FRuns.clear();
  FRunOpen = false;
  for (const TInline& piece : paragraph.Inlines)
    if (piece.Kind != TInline::TKind::Text || !Trimmed(piece.Text).empty()) FBodyHasContent = true;
  FTopic.Body.push_back(std::move(paragraph));
}

void TReader::EndTopic(bool flush) {
  if (flush) EndParagraph(false);
  // Blank paragraphs after the last \page make no topic.
  if (FTopicHasContent) {
    if (FTopic.Ids.empty())
      AddProblem("", "topic " + std::to_string(FTopicNumber) + (FTopic.Title.empty() ? "" : " (\"" + FTopic.Title + "\")") +
                         " has no id (\"#\" footnote): nothing can link to it");
    FTopic.SourceFile = FFile.Path;
    FFile.Topics.push_back(std::move(FTopic));
    ++FTopicNumber;
  }
  FTopic = TTopic{};
  FTopicHasContent = false;
  FBodyHasContent = false;
  FMarkToDrop = 0;
}

TTopicFile TReader::Read() {
  size_t start = 0;
  if (FIn.substr(0, 3) == "\xEF\xBB\xBF") start = 3;
  while (start < FIn.size() && static_cast<unsigned char>(FIn[start]) <= ' ') ++start;
  if (FIn.substr(start, 5) != "{\\rtf") {
    AddProblem("", "is not an RTF file (it does not start with \"{\\rtf\")");
    return std::move(FFile);
  }
  FStack.reserve(64);
  FStack.push_back(TGroup{});
  FAt = start;
  while (FAt < FIn.size()) {
    unsigned char c = static_cast<unsigned char>(FIn[FAt++]);
    switch (c) {
      case '{':
        Open();
        FStarPending = false;
        break;
      case '}':
        Close();
        break;
      case '\\':
        ReadControl();
        break;
      case '\r':
      case '\n':
        break;
      case 0:
        break;
      default:
        FStarPending = false;
        if (SkipUnicodeFallback()) break;
        if (Top().Dest == TDest::Skip) {
          // Skipped text in bulk: nothing in it matters but braces and backslashes.
          while (FAt < FIn.size() && FIn[FAt] != '{' && FIn[FAt] != '}' && FIn[FAt] != '\\') ++FAt;
          break;
        }
        if (c >= 0x20 && c < 0x80 && Top().Dest != TDest::Picture && !FDecoder.Pending() && !InSymbolFont()) {
          // Plain characters in bulk.
          size_t from = FAt - 1;
          while (FAt < FIn.size() && static_cast<unsigned char>(FIn[FAt]) >= 0x20 &&
                 static_cast<unsigned char>(FIn[FAt]) < 0x80 && FIn[FAt] != '{' && FIn[FAt] != '}' &&
                 FIn[FAt] != '\\')
            ++FAt;
          Text(FIn.substr(from, FAt - from));
          break;
        }
        Byte(c);
        break;
    }
  }
  size_t open = FStack.size() - 1 + FOverflow;
  // The outermost group closes at the end of a sound file.
  if (open > 0) {
    while (FStack.size() > 1) Close();
    FOverflow = 0;
    Problem("the file ends inside " + std::to_string(open) + " open group" + (open == 1 ? "" : "s") +
            " (is it cut short?)");
  }
  EndTopic();
  if (FDroppedProblems > 0)
    FFile.Problems.push_back({FFile.Path, "", "and " + std::to_string(FDroppedProblems) + " more problems"});
  return std::move(FFile);
}

}  // namespace

TTopicFile ReadTopicFile(std::string_view rtf, const std::string& path) { return TReader(rtf, path).Read(); }

}  // namespace qm::compiler
