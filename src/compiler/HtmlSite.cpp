/*
 * Writes a static HTML help site from a site map through a sink: two asset files, one page per
 * topic, a start page with the contents tree, a keyword index page, and a search page with a
 * JavaScript word index. TSiteWriter::Run sets the order. TPictureStore converts and writes every
 * picture first, so that topic pages, rendered in parallel by copies of TPageRenderer, only look
 * pictures up. Each renderer collects the A-keywords its links used and the search words of its
 * topics; these are merged into the writer's own renderer state, which the keyword and search
 * pages then read. Every written file is listed in the result, along with the map's problems and
 * the picture problems.
 */
#include "compiler/HtmlSite.h"


#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>

#include "compiler/PageLayout.h"
#include "compiler/Png.h"
#include "text/Ascii.h"
#include "text/Errors.h"
#include "text/FileStream.h"
#include "text/Parallel.h"
#include "text/Unicode.h"

namespace qm::compiler {
namespace {

// Escapes text for HTML attributes and content. For example, "a<b" becomes "a&lt;b". The pair 0xC2
// 0x85 (a C1 control) is dropped whole, while 0xC2 0xA9 is copied unchanged because its second
// byte is outside 0x80–0x9F.
void AppendEscaped(std::string& out, std::string_view text) {
  // Runs without a character to replace go in whole.
  static const auto kPlain = [] {
    // A byte is true here when it can be copied as is: anything at or above 0x20 except & < > and
    // the double quote. Bytes at or above 0x80 count as plain, so UTF-8 passes through.
    std::array<bool, 256> plain{};
    for (int c = 0; c < 256; ++c) plain[c] = c >= 0x20 && c != '&' && c != '<' && c != '>' && c != '"';
    plain['\n'] = plain['\t'] = true;
    plain[0x7f] = plain[0xc2] = false;  // DEL, and the lead byte of the C1 controls
    return plain;
  }();
  // Only the leading plain run is appended in one piece; from the first byte that needs a look,
  // every later byte goes through the switch one at a time.
  size_t run = 0;
  while (run < text.size() && kPlain[static_cast<unsigned char>(text[run])]) ++run;
  out.append(text.data(), run);
  for (size_t i = run; i < text.size(); ++i) {
    const char c = text[i];
    // At the end of the text Next is 0, so a trailing 0xC2 is not treated as a C1 lead and is
    // copied.
    const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\x7f': break;  // DEL shows nothing: dropped
      default:
        // Control characters are not allowed in HTML text; C1 controls
        // (U+0080 to U+009F) are dropped like DEL.
        if (static_cast<unsigned char>(c) == 0xc2 && next >= 0x80 && next <= 0x9f) ++i;
        else if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') out += ' ';
        else out += c;
    }
  }
}

// Text without the controls pages drop; the text itself when it has none
// (nearly always).
std::string_view WithoutDroppedControls(std::string_view text, std::string& kept) {
  // DroppedControlAt gives the length of a dropped control at a position, or 0. When nothing is
  // dropped, the result views Text itself; otherwise it views Kept, and it stays valid only while
  // Kept is left unchanged.
  size_t i = 0;
  while (i < text.size() && !DroppedControlAt(text, i)) ++i;
  if (i == text.size()) return text;
  kept.assign(text.substr(0, i));
  while (i < text.size()) {
    if (const size_t length = DroppedControlAt(text, i)) i += length;
    else kept += text[i++];
  }
  return kept;
}

// Sixteen lower-case hex digits, zero-padded; for example 255 gives "00000000000000ff". The 17th
// byte holds the terminator.
std::string Hex64(std::uint64_t value) {
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
  return buffer;
}

// Builds ids such as "k-" plus the page stem of the folded keyword. Index entries and the links to
// them must fold the keyword the same way to meet.
std::string KeywordAnchor(char kind, std::string_view foldedKeyword) {
  return std::string(1, kind) + "-" + PageStem(foldedKeyword);
}

// Pictures are written once each, named by their content.
class TPictureStore {
 public:
  // Result is the writer's result, shared so that picture problems and picture files land beside
  // the pages'.
  TPictureStore(const TSiteMap& map, TSiteSink& sink, TSiteResult& result)
      : FMap(map), FSink(sink), FResult(result) {}

  // Every picture of every topic made and written, in the order of the
  // topics, before any page: the pages are then rendered side by side and
  // only look their pictures up.
  void MakeAll() {
    // Pictures are remembered by the address of their TPicture. Because emplace never replaces, a
    // picture met a second time keeps its first entry.
    for (const TSiteTopic& site : FMap.Topics)
      for (const TParagraph& paragraph : site.Topic->Body)
        for (const TInline& piece : paragraph.Inlines) {
          if (piece.Kind != TInline::TKind::Picture || !piece.Picture) continue;
          std::string file;
          if (const TWebPicture* web = Get(*piece.Picture, *site.Topic, file))
            FMade.emplace(&*piece.Picture, TMade{file, web});
        }
  }

  // A picture MakeAll made, or nullptr when it could not be made.
  const TWebPicture* Find(const TPicture& picture, const std::string*& file) const {
    auto found = FMade.find(&picture);
    if (found == FMade.end()) return nullptr;
    file = &found->second.File;
    return found->second.Web;
  }

 private:
  // The picture's file and size, or nullptr when it could not be made.
  const TWebPicture* Get(const TPicture& picture, const TTopic& topic, std::string& file) {
    // Two kinds of key meet in FFiles. File references are keyed by their lower-cased name, so
    // names differing only in case share one read. Embedded pictures are keyed by format, size,
    // bit depth, line bytes, a hash and the data's length. An empty file name in FFiles marks a
    // failure, so each bad picture is reported once.
    std::string key;
    std::optional<std::string> referenced;
    std::string_view data = picture.Data;
    if (picture.Format == TPicture::TFormat::FileReference) {
      key = "file:" + AsciiLowerCase(picture.FileName);
      auto known = FFiles.find(key);
      if (known == FFiles.end()) {
        std::string refusal;
        // Without a ReadPictureFile callback, Referenced stays empty and the default "not found"
        // message is reported. A non-empty Refusal from the callback replaces that message.
        if (FMap.Options().ReadPictureFile) referenced = FMap.Options().ReadPictureFile(picture.FileName, refusal);
        if (!referenced) {
          // The "line N: " prefix is added only when the picture knows its line (Line > 0).
          const std::string line = picture.Line > 0 ? "line " + std::to_string(picture.Line) + ": " : std::string();
          Report(topic, line + (refusal.empty() ? "picture file \"" + picture.FileName + "\" not found" : refusal));
          FFiles.emplace(key, "");
          return nullptr;
        }
        data = *referenced;
      }
    } else {
      key = std::to_string(static_cast<int>(picture.Format)) + ":" + std::to_string(picture.Width) + "x" +
            std::to_string(picture.Height) + "x" + std::to_string(picture.BitsPerPixel) + "/" +
            std::to_string(picture.BytesPerLine) + ":" + Hex64(Fnv1a(picture.Data, kPageHashSeed)) + ":" +
            std::to_string(picture.Data.size());
    }
    // A file reference met before skips the read above, and its answer is taken here from FFiles.
    auto known = FFiles.find(key);
    if (known != FFiles.end()) {
      if (known->second.empty()) return nullptr;
      file = known->second;
      return &FPictures[file];
    }
    TWebPicture web;
    std::string error;
    if (!ToWebPicture(picture, data, web, error)) {
      Report(topic, error + "; the picture is left out");
      FFiles.emplace(key, "");
      return nullptr;
    }
    // The output is named by a hash of the converted bytes. Two sources that convert to identical
    // bytes therefore share one file: the second emplace finds it, adds nothing, and the file is
    // not written again.
    file = "pictures/" + Hex64(Fnv1a(web.Bytes, kPageHashSeed)) + "." + web.Extension;
    FFiles.emplace(key, file);
    auto [it, added] = FPictures.emplace(file, std::move(web));
    if (added) {
      FSink.Put(file, it->second.Bytes);
      FResult.Files.push_back(file);
      // Width and Height stay for the img tags; only the bytes are released after the sink has
      // them.
      it->second.Bytes.clear();  // written; only the size is needed from here on
      it->second.Bytes.shrink_to_fit();
    }
    return &it->second;
  }

  void Report(const TTopic& topic, const std::string& message) {
    // A problem is placed by its source file and named by the topic's first id, or by its title
    // when it has no ids.
    FResult.Problems.push_back({topic.SourceFile, topic.Ids.empty() ? topic.Title : topic.Ids.front(), message});
  }
  const TSiteMap& FMap;
  TSiteSink& FSink;
  TSiteResult& FResult;
  // Keyed by a picture's source key; the value is the file written, or empty when conversion
  // failed.
  std::map<std::string, std::string> FFiles;  // key -> file, "" when it failed
  // One entry per output file, holding its size and extension once the bytes have been cleared.
  std::map<std::string, TWebPicture> FPictures;
  struct TMade {
    std::string File;
    const TWebPicture* Web;
  };
  // What MakeAll found for each TPicture, read by Find from all renderers once MakeAll has
  // returned.
  std::unordered_map<const TPicture*, TMade> FMade;
};

// Renders pages into text. The topic pages are rendered side by side, one
// renderer per thread; the map and the pictures are only read.
class TPageRenderer {
 public:
  // TopicPages copies this renderer once per thread. A copy shares the map and the pictures by
  // reference but starts with its own empty tables.
  TPageRenderer(const TSiteMap& map, const TPictureStore& pictures) : FMap(map), FPictures(pictures) {}

  const std::set<std::string>& UsedAKeywords() const { return FUsedAKeywords; }
  // Search words: folded word -> topic << 3 | fields (4 title, 2 keyword, 1 text).
  using TWordTable = std::unordered_map<std::string, std::vector<std::uint32_t>>;
  TWordTable& SearchWords() { return FWords; }

  // Words are runs of letters, digits and non-ASCII bytes, folded to lower
  // case; "_" and "." split them, so TLamp_Toggle finds "toggle". A word in
  // camel case is also taken from each of its capitals on, so that "color"
  // finds LitColor and "lamp" finds TLamp.
  template <class F>
  static void Words(std::string_view text, F&& take) {
    // For example, "TLamp_Toggle" gives "TLamp" and "Toggle", and also "Lamp", because "L" follows
    // a capital and comes before a lower-case letter. "LitColor" gives "Color", because "C"
    // follows a lower-case letter. Words of one byte are skipped, and a suffix is at least two
    // bytes long.
    auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    size_t start = std::string_view::npos;
    for (size_t i = 0; i <= text.size(); ++i) {
      // One step past the end reads a space, so a word running to the end of the text is still
      // taken.
      unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
      bool word = lower(c) || upper(c) || (c >= '0' && c <= '9') || c >= 0x80;
      if (word && start == std::string_view::npos) start = i;
      if (word || start == std::string_view::npos) continue;
      std::string_view whole = text.substr(start, i - start);
      start = std::string_view::npos;
      if (whole.size() < 2) continue;
      take(whole);
      for (size_t k = 1; k + 2 <= whole.size(); ++k)
        if (upper(whole[k]) && (lower(whole[k - 1]) || (upper(whole[k - 1]) && lower(whole[k + 1]))))
          take(whole.substr(k));
    }
  }

  // The words of topic Index into this renderer's table.
  void AddToSearch(int index) {
    const TSiteTopic& site = FMap.Topics[index];
    auto add = [&](std::string_view word, int field) {
      // One key buffer for every word: most words are already in the table.
      FKey.assign(word);
      // Only ASCII is folded; non-ASCII bytes keep their case.
      for (char& c : FKey) c = AsciiLower(c);
      auto found = FWords.find(FKey);
      if (found == FWords.end()) found = FWords.emplace(FKey, std::vector<std::uint32_t>()).first;
      std::vector<std::uint32_t>& postings = found->second;
      std::uint32_t code = static_cast<std::uint32_t>(index) << 3;
      // A topic's words are all added in one call, so its postings are always last in each list. A
      // second hit for the same word only ORs in the field: for example, 45 plus a keyword hit
      // becomes 47.
      if (!postings.empty() && (postings.back() >> 3) == (code >> 3)) postings.back() |= field;
      else postings.push_back(code | field);
    };
    // A page drops DEL and C1 controls, so a word runs on across them.
    auto words = [&](std::string_view text, int field) {
      // FKept is one buffer reused for every text, so a text without dropped controls is not
      // copied.
      Words(WithoutDroppedControls(text, FKept), [&](std::string_view w) { add(w, field); });
    };
    words(site.Title, 4);
    for (const std::string& keyword : site.Topic->Keywords) words(keyword, 2);
    for (const TParagraph& paragraph : site.Topic->Body)
      for (const TInline& piece : paragraph.Inlines)
        if (piece.Kind == TInline::TKind::Text) words(piece.Text, 1);
  }

  // ---- page frame

  void Head(std::string& out, const std::string& title, const char* bodyClass) {
    // The title reads "Topic - Site". The site's name is not repeated when the page title is the
    // site title itself.
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"generator\" content=\"Quillmark\">\n<title>";
    AppendEscaped(out, title);
    if (title != FMap.SiteTitle()) {
      out += " - ";
      AppendEscaped(out, FMap.SiteTitle());
    }
    out += "</title>\n<link rel=\"stylesheet\" href=\"assets/help.css\">\n"
           "<script src=\"assets/help.js\" defer></script>\n</head>\n<body class=\"";
    out += bodyClass;
    out += "\">\n";
  }

  void Bar(std::string& out, const TSiteTopic* topic) {
    out += "<header class=\"bar\">\n<a class=\"site\" href=\"index.html\">";
    AppendEscaped(out, FMap.SiteTitle());
    out += "</a>\n<nav class=\"tools\" aria-label=\"Help\">\n"
           "<a href=\"index.html\">Contents</a>\n<a href=\"keywords.html\">Index</a>\n";
    // The Previous and Next links appear only when the topic has at least one neighbour. A missing
    // side becomes a span of class "off" with the same label.
    if (topic && (topic->Prev >= 0 || topic->Next >= 0)) {
      auto browse = [&](int to, const char* rel, const char* label) {
        if (to >= 0) {
          out += "<a rel=\"";
          out += rel;
          out += "\" href=\"";
          AppendEscaped(out, FMap.Topics[to].Page);
          out += "\">";
        } else {
          out += "<span class=\"off\">";
        }
        out += label;
        out += to >= 0 ? "</a>\n" : "</span>\n";
      };
      browse(topic->Prev, "prev", "&#8592; Previous");
      browse(topic->Next, "next", "Next &#8594;");
    }
    out += "</nav>\n<form class=\"search\" action=\"search.html\" role=\"search\">"
           "<input type=\"search\" name=\"q\" placeholder=\"Search\" aria-label=\"Search the help\"></form>\n"
           "</header>\n";
  }

  void Foot(std::string& out) {
    if (!FMap.Help().Project.Copyright.empty()) {
      out += "<footer>";
      AppendEscaped(out, FMap.Help().Project.Copyright);
      out += "</footer>\n";
    }
    out += "</body>\n</html>\n";
  }

  // ---- topic bodies

  void OpenStyle(std::string& out, const TStyle& style, bool linked, bool heading) {
    // CloseStyle must close exactly what this opens, in reverse order, and test the same colour
    // and size conditions, or the tags will not balance. Links get no underline, strike or colour.
    // Headings get no bold, colour or size.
    if (style.Code) out += "<code>";
    if (style.Bold && !heading) out += "<b>";
    if (style.Italic) out += "<i>";
    if (!linked) {
      if (style.Underline) out += "<u>";
      if (style.Strike) out += "<s>";
    }
    std::string css;
    if (!linked && !heading && style.Color && *style.Color != 0) {
      char colour[8];
      // A colour of 0 means none. Other colours are cut to their low 24 bits, so 0x12ff0000 gives
      // "#ff0000".
      std::snprintf(colour, sizeof colour, "#%06x", static_cast<unsigned>(*style.Color & 0xffffff));
      css += "color:";
      css += colour;
    }
    // Sizes relative to the body's ten points.
    if (!heading && style.HalfPoints > 0 && style.HalfPoints != 20) {
      if (!css.empty()) css += ';';
      char size[24];
      // Half-points over 20, to two significant digits: 24 gives 1.2em and 15 gives 0.75em. A
      // value of 20 is the body size and gets no rule.
      std::snprintf(size, sizeof size, "font-size:%.2gem", style.HalfPoints / 20.0);
      css += size;
    }
    if (!css.empty()) {
      out += "<span style=\"";
      out += css;
      out += "\">";
    }
  }

  void CloseStyle(std::string& out, const TStyle& style, bool linked, bool heading) {
    if ((!linked && !heading && style.Color && *style.Color != 0) ||
        (!heading && style.HalfPoints > 0 && style.HalfPoints != 20))
      out += "</span>";
    if (!linked) {
      if (style.Strike) out += "</s>";
      if (style.Underline) out += "</u>";
    }
    if (style.Italic) out += "</i>";
    if (style.Bold && !heading) out += "</b>";
    if (style.Code) out += "</code>";
  }

  void OpenLink(std::string& out, const TLink& link, std::string& close) {
    // Writes the opening tag for the link's target and sets Close to the matching closing tag,
    // which Spans appends after the link's text.
    TTarget target = FMap.Resolve(link);
    switch (target.Kind) {
      case TTarget::TKind::Topic: {
        const std::string& page = FMap.Topics[target.Topic].Page;
        out += "<a href=\"";
        AppendEscaped(out, page);
        out += '"';
        // Inside a popup (FEmbedding > 0) an in-place link is written as a plain link, so popups
        // never nest. The last five characters of Page are cut to form the id, so "lamp.html"
        // gives "pop-lamp"; this requires Page to end in ".html".
        if (target.InPlace && FEmbedding == 0) {
          out += " data-popup=\"pop-";
          AppendEscaped(out, page.substr(0, page.size() - 5));
          out += "\" aria-haspopup=\"dialog\"";
          // Each popup target is listed once per page, however many links lead to it.
          if (std::find(FInPlace.begin(), FInPlace.end(), target.Topic) == FInPlace.end())
            FInPlace.push_back(target.Topic);
        }
        // A "%" link is given class "quiet".
        out += link.Prefix == '%' ? " class=\"quiet\">" : ">";
        close = "</a>";
        return;
      }
      case TTarget::TKind::Address:
        out += "<a class=\"external\" href=\"";
        AppendEscaped(out, target.Address);
        out += "\">";
        close = "</a>";
        return;
      case TTarget::TKind::Keywords: {
        // The target's Address holds the kind letter first and the key from its third character
        // on.
        char kind = target.Address[0];
        std::string key = target.Address.substr(2);
        // Used A-keywords are recorded so that KeywordPage lists only the groups that some link
        // leads to.
        if (kind == 'a') FUsedAKeywords.insert(key);
        out += "<a href=\"keywords.html#";
        AppendEscaped(out, KeywordAnchor(kind, key));
        out += "\">";
        close = "</a>";
        return;
      }
      case TTarget::TKind::Plain:
        out += "<span class=\"nolink\" title=\"";
        AppendEscaped(out, NoPageNote(link));
        out += "\">";
        close = "</span>";
        return;
    }
  }

  // A block's spans: each hotspot one link, a style's pieces in one run.
  void Spans(std::string& out, const TBlock& block) {
    // Consecutive text pieces with equal style share one opening and closing tag. A tab keeps the
    // run open, while a line break or a picture closes it. The link wraps all of the span's
    // styles.
    const bool heading = block.Heading();
    const std::vector<TInline>& pieces = block.Paragraph->Inlines;
    for (const TSpan& span : block.Spans) {
      const bool linked = span.Link != nullptr;
      std::string closeLink;
      if (linked) OpenLink(out, *span.Link, closeLink);
      const TStyle* style = nullptr;
      auto endStyle = [&] {
        if (style) CloseStyle(out, *style, linked, heading);
        style = nullptr;
      };
      for (size_t i = span.From; i < span.To; ++i) {
        const TInline& piece = pieces[i];
        switch (piece.Kind) {
          case TInline::TKind::Text:
            if (!style || !(*style == piece.Style)) {
              endStyle();
              OpenStyle(out, piece.Style, linked, heading);
              style = &piece.Style;
            }
            AppendEscaped(out, piece.Text);
            break;
          case TInline::TKind::Tab:
            out += "<span class=\"tab\">&#8195;</span>";
            break;
          case TInline::TKind::LineBreak:
            endStyle();
            out += "<br>";
            break;
          case TInline::TKind::Picture: {
            // A picture that MakeAll could not make is left out of the page without a trace.
            if (!piece.Picture) break;
            const std::string* file = nullptr;
            const TWebPicture* web = FPictures.Find(*piece.Picture, file);
            if (!web) break;
            endStyle();
            out += "<img src=\"";
            AppendEscaped(out, *file);
            out += "\" alt=\"\" width=\"" + std::to_string(web->Width) + "\" height=\"" +
                   std::to_string(web->Height) + "\"";
            if (piece.Picture->Align == 'l') out += " class=\"left\"";
            if (piece.Picture->Align == 'r') out += " class=\"right\"";
            out += '>';
            break;
          }
        }
      }
      endStyle();
      out += closeLink;
    }
  }

  void Blocks(std::string& out, const std::vector<TBlock>& blocks, bool embedded) {
    for (const TBlock& block : blocks) {
      // A block without a paragraph carries only the title text and always becomes an h1.
      if (block.Paragraph == nullptr) {  // a title of the title text alone
        out += "<h1>";
        AppendEscaped(out, block.TitleText);
        out += "</h1>\n";
        continue;
      }
      const char* open = "<p";
      const char* close = "</p>\n";
      bool styled = true;
      switch (block.Kind) {
        case TBlock::TKind::Title:
          // In a popup the title becomes a paragraph, so the page keeps a single h1.
          open = embedded ? "<p class=\"popup-title\"" : "<h1";
          close = embedded ? "</p>\n" : "</h1>\n";
          styled = false;
          break;
        case TBlock::TKind::HeadLinks:
          open = "<p class=\"head-links\"";
          styled = false;
          break;
        case TBlock::TKind::Section:
          open = "<h2";
          close = "</h2>\n";
          break;
        case TBlock::TKind::Code:
          open = "<p class=\"code\"";
          break;
        case TBlock::TKind::Text:
          break;
      }
      out += open;
      if (styled) {
        const std::string css = ParagraphCss(*block.Paragraph);
        if (!css.empty()) {
          out += " style=\"";
          // The paragraph CSS is written without its final character.
          out.append(css, 0, css.size() - 1);
          out += '"';
        }
      }
      out += '>';
      Spans(out, block);
      out += close;
    }
  }

  // The page of topic Index, in place of Out's text.
  void TopicPage(int index, std::string& out) {
    const TSiteTopic& site = FMap.Topics[index];
    const TTopic& topic = *site.Topic;
    FInPlace.clear();
    out.clear();
    Head(out, site.Title, "topic");
    Bar(out, &site);
    out += "<main>\n";
    const TPageLayout page = LayOutTopic(topic, site.Title, false);
    out += "<div class=\"fixed\">\n";
    Blocks(out, page.Band, false);
    out += "</div>\n<article class=\"body\">\n";
    Blocks(out, page.Body, false);
    out += "</article>\n</main>\n";
    // Popups and secondary windows open on the page itself.
    ++FEmbedding;
    for (size_t i = 0; i < FInPlace.size(); ++i) {
      const TSiteTopic& target = FMap.Topics[FInPlace[i]];
      out += "<div class=\"popup\" id=\"pop-";
      AppendEscaped(out, target.Page.substr(0, target.Page.size() - 5));
      out += "\" role=\"dialog\" aria-label=\"";
      AppendEscaped(out, target.Title);
      out += "\" hidden>\n";
      // Each popup is laid out as embedded (the last argument) and written after main, hidden
      // until a link opens it.
      const TPageLayout popup = LayOutTopic(*target.Topic, target.Title, true);
      Blocks(out, popup.Band, true);
      Blocks(out, popup.Body, true);
      out += "</div>\n";
    }
    --FEmbedding;
    Foot(out);
  }

 protected:
  const TSiteMap& FMap;
  const TPictureStore& FPictures;
  std::vector<int> FInPlace;  // topics the current page shows in place
  int FEmbedding = 0;
  std::set<std::string> FUsedAKeywords;
  TWordTable FWords;
  std::string FKey;
  std::string FKept;  // a text without its controls, when it had some
};

// What the site writer owns before its renderer is made: the renderer reads
// the pictures the writer makes.
struct TSiteParts {
  // FResult is declared before FStore because FStore keeps a reference to it. This base also comes
  // before TPageRenderer, so FStore exists before the renderer stores a reference to it.
  TSiteParts(const TSiteMap& map, TSiteSink& sink) : FStore(map, sink, FResult) {}
  TSiteResult FResult;
  TPictureStore FStore;
};

// The writer is also a renderer: its own word table and A-keyword set receive the merged results,
// and its Head, Bar and Foot frame the start, keyword and search pages.
class TSiteWriter : private TSiteParts, private TPageRenderer {
 public:
  TSiteWriter(const TSiteMap& map, TSiteSink& sink)
      : TSiteParts(map, sink), TPageRenderer(map, FStore), FSink(sink) {}

  // The order matters: pictures come before topic pages, which only look them up. The topic pages
  // come before the keyword page, which needs the used A-keywords, and before the search pages,
  // which need the words.
  TSiteResult Run() {
    FResult.Problems = FMap.Problems;
    Put("assets/help.css", kHelpCss);
    Put("assets/help.js", kHelpJs);
    FStore.MakeAll();
    TopicPages();
    StartPage();
    KeywordPage();
    SearchPages();
    return std::move(FResult);
  }

 private:
  void Put(const std::string& name, std::string_view bytes) {
    FSink.Put(name, bytes);
    FResult.Files.push_back(name);
  }

  // The pages are rendered, and their search words gathered, on a few
  // threads; they are handed to the sink in the order of the topics, so that
  // the same help gives the same site. Renderers stay a bounded number of
  // pages ahead of the sink.
  void TopicPages() {
    const size_t count = FMap.Topics.size();
    // The thread count depends on the number of topics and the Threads option. Renderers[worker]
    // is only ever used by that worker.
    const unsigned threads = ThreadCount(count, FMap.Options().Threads);
    constexpr size_t kAhead = 256;
    std::vector<TPageRenderer> renderers(threads, TPageRenderer(FMap, FStore));
    OrderedMap(
        count, threads, kAhead,
        [&](unsigned worker, size_t index) {
          std::string page;
          renderers[worker].TopicPage(static_cast<int>(index), page);
          renderers[worker].AddToSearch(static_cast<int>(index));
          return page;
        },
        [&](size_t index, std::string page) {
          Put(FMap.Topics[index].Page, page);
          return true;
        });
    // Each topic's words are in the table of the renderer that had its page,
    // and a renderer takes its pages in topic order: merging its lists into
    // the joined ones keeps them in topic order.
    for (TPageRenderer& renderer : renderers) {
      FUsedAKeywords.insert(renderer.UsedAKeywords().begin(), renderer.UsedAKeywords().end());
      for (auto& [word, postings] : renderer.SearchWords()) {
        // A word new to the writer takes the renderer's list whole; otherwise the two sorted lists
        // are merged. For example, joined [12, 57] and the renderer's [26] give [12, 26, 57].
        // Codes sort by topic because the topic is in the high bits.
        auto [it, added] = FWords.try_emplace(word);
        std::vector<std::uint32_t>& joined = it->second;
        if (added) {
          joined = std::move(postings);
          continue;
        }
        const auto middle = static_cast<std::ptrdiff_t>(joined.size());
        joined.insert(joined.end(), postings.begin(), postings.end());
        std::inplace_merge(joined.begin(), joined.begin() + middle, joined.end());
      }
      // The renderer's table is emptied once merged; its lists were moved from or copied.
      renderer.SearchWords().clear();
    }
  }

  // ---- start page, keywords, search

  void TocNodes(std::string& out, const std::vector<TTocNode>& nodes, int depth) {
    // Every level is a list; only the outermost has class "toc".
    out += depth == 0 ? "<ul class=\"toc\">\n" : "<ul>\n";
    for (const TTocNode& node : nodes) {
      out += node.Children.empty() ? "<li class=\"leaf\">" : "<li>";
      std::string label;
      // A node links to its topic, else to its Url as an external link; a node with neither is a
      // plain "book" label.
      if (node.Topic >= 0) {
        label = "<a href=\"" + HtmlEscaped(FMap.Topics[node.Topic].Page) + "\">" + HtmlEscaped(node.Label) + "</a>";
      } else if (!node.Url.empty()) {
        label = "<a class=\"external\" href=\"" + HtmlEscaped(node.Url) + "\">" + HtmlEscaped(node.Label) + "</a>";
      } else {
        label = "<span class=\"book\">" + HtmlEscaped(node.Label) + "</span>";
      }
      if (node.Children.empty()) {
        out += label;
      } else {
        // Units open, everything below them folded.
        out += depth == 0 ? "<details open><summary>" : "<details><summary>";
        out += label;
        out += "</summary>\n";
        TocNodes(out, node.Children, depth + 1);
        out += "</details>";
      }
      out += "</li>\n";
    }
    out += "</ul>\n";
  }

  void StartPage() {
    std::string out;
    Head(out, FMap.SiteTitle(), "start");
    Bar(out, nullptr);
    out += "<main>\n<div class=\"fixed\">\n<h1>";
    AppendEscaped(out, FMap.SiteTitle());
    out += "</h1>\n<p class=\"head-links\"><a href=\"keywords.html\">Index</a><span class=\"tab\">&#8195;</span>"
           "<a href=\"search.html\">Search</a></p>\n</div>\n<nav class=\"body contents\" aria-label=\"Contents\">\n"
           "<h2>Contents</h2>\n";
    // An empty contents tree gets a sentence in place of the list.
    if (FMap.Contents.empty()) out += "<p>This help has no topics.</p>\n";
    else TocNodes(out, FMap.Contents, 0);
    out += "</nav>\n</main>\n";
    Foot(out);
    Put(kStartPage, out);
  }

  void KeywordList(std::string& out, const TKeyword& keyword, const std::string& anchor) {
    out += "<li id=\"";
    AppendEscaped(out, anchor);
    out += "\">";
    // A keyword with one topic links straight to it. With more topics, the keyword is a label over
    // a list of the topics' titles.
    if (keyword.Topics.size() == 1) {
      out += "<a href=\"";
      AppendEscaped(out, FMap.Topics[keyword.Topics.front()].Page);
      out += "\">";
      AppendEscaped(out, keyword.Text);
      out += "</a></li>\n";
      return;
    }
    out += "<span class=\"keyword\">";
    AppendEscaped(out, keyword.Text);
    out += "</span>\n<ul>\n";
    for (int topic : keyword.Topics) {
      out += "<li><a href=\"";
      AppendEscaped(out, FMap.Topics[topic].Page);
      out += "\">";
      AppendEscaped(out, FMap.Topics[topic].Title);
      out += "</a></li>\n";
    }
    out += "</ul></li>\n";
  }

  void KeywordPage() {
    std::string out;
    Head(out, "Index", "keywords");
    Bar(out, nullptr);
    out += "<main>\n<div class=\"fixed\">\n<h1>Index</h1>\n";
    // A line of initial letters to jump along a long index.
    std::vector<std::pair<char, std::string>> letters;
    // A letter is added only when it differs from the previous keyword's, so each run is anchored
    // at its first keyword. For example, "apple", "axis" and "bolt" give A, anchored at apple, and
    // B, anchored at bolt. Letters outside A–Z become "#".
    for (const TKeyword& keyword : FMap.Keywords) {
      char first = keyword.Text.empty() ? '#' : keyword.Text[0];
      first = AsciiUpper(first);
      if (!(first >= 'A' && first <= 'Z')) first = '#';
      if (letters.empty() || letters.back().first != first)
        letters.emplace_back(first, KeywordAnchor('k', AsciiLowerCase(keyword.Text)));
    }
    // The letter line appears only when there are at least two letters.
    if (letters.size() > 1) {
      out += "<p class=\"head-links letters\">";
      for (const auto& [letter, anchor] : letters) {
        out += "<a href=\"#";
        AppendEscaped(out, anchor);
        out += "\">";
        out += letter;
        out += "</a> ";
      }
      out += "</p>\n";
    }
    out += "</div>\n<article class=\"body\">\n";
    if (FMap.Keywords.empty()) out += "<p>This help has no keywords.</p>\n";
    else {
      out += "<ul class=\"index\">\n";
      // These anchors fold the text the same way as the letter line above, so letter links reach
      // the entries.
      for (const TKeyword& keyword : FMap.Keywords) KeywordList(out, keyword, KeywordAnchor('k', AsciiLowerCase(keyword.Text)));
      out += "</ul>\n";
    }
    // The groups that A-keyword links lead to when more than one topic answers.
    bool heading = false;
    // Only the A-keyword groups that some link used are listed, under one heading written before
    // the first of them.
    for (const auto& [key, keyword] : FMap.AKeywords) {
      if (!FUsedAKeywords.count(key)) continue;
      if (!heading) out += "<h2>See also</h2>\n<ul class=\"index\">\n";
      heading = true;
      KeywordList(out, keyword, KeywordAnchor('a', key));
    }
    if (heading) out += "</ul>\n";
    out += "</article>\n</main>\n";
    Foot(out);
    Put(kKeywordPage, out);
  }

  static void JsonString(std::string& out, std::string_view text) {
    out += '"';
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      const unsigned char u = static_cast<unsigned char>(c);
      // Control characters are dropped or made spaces, as on the pages.
      if (const size_t length = DroppedControlAt(text, i)) {
        // The loop adds one more, so the whole dropped control is skipped.
        i += length - 1;
      } else if (c == '"' || c == '\\') {
        out += '\\';
        out += c;
      } else if (u < 0x20) {
        out += ' ';
      } else if (c == '<') {
        out += "\\u003c";  // never "</script>" inside a script
      } else {
        out += c;
      }
    }
    out += '"';
  }

  void SearchPages() {
    // The search index is a script setting window.QM_SEARCH. Pages holds [page, title] pairs in
    // topic order, and a posting code >> 3 is the position of its topic in that array.
    std::string index = "window.QM_SEARCH = {\"pages\": [\n";
    for (size_t t = 0; t < FMap.Topics.size(); ++t) {
      index += t ? ",\n[" : "[";
      JsonString(index, FMap.Topics[t].Page);
      index += ',';
      JsonString(index, FMap.Topics[t].Title);
      index += ']';
    }
    index += "],\n\"words\": {";
    // In the order of the words, so that the same help gives the same file.
    std::vector<const std::pair<const std::string, std::vector<std::uint32_t>>*> words;
    words.reserve(FWords.size());
    for (const auto& entry : FWords) words.push_back(&entry);
    // FWords is unordered, so the words are sorted by their bytes before writing.
    std::sort(words.begin(), words.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    bool first = true;
    for (const auto* entry : words) {
      const std::string& word = entry->first;
      const std::vector<std::uint32_t>& postings = entry->second;
      index += first ? "\n" : ",\n";
      first = false;
      JsonString(index, word);
      index += ":[";
      for (size_t i = 0; i < postings.size(); ++i) {
        if (i) index += ',';
        index += std::to_string(postings[i]);
      }
      index += ']';
    }
    index += "}};\n";
    Put("assets/search-index.js", index);

    std::string out;
    Head(out, "Search", "search");
    Bar(out, nullptr);
    // The form submits q back to this page; the index script is loaded after the results list, at
    // the end of the page.
    out += "<main>\n<div class=\"fixed\">\n<h1>Search</h1>\n"
           "<form class=\"search-page\" action=\"search.html\" role=\"search\">"
           "<input type=\"search\" id=\"search-query\" name=\"q\" aria-label=\"Words to find\">"
           " <button type=\"submit\">Find</button></form>\n</div>\n<article class=\"body\">\n"
           "<p id=\"search-status\">Type words from titles, keywords or text. The start of a word is enough.</p>\n"
           "<ol id=\"search-results\"></ol>\n"
           "<noscript><p>Searching needs JavaScript; the <a href=\"keywords.html\">index</a> works without.</p></noscript>\n"
           "</article>\n</main>\n<script src=\"assets/search-index.js\"></script>\n";
    Foot(out);
    Put(kSearchPage, out);
  }

  TSiteSink& FSink;
};

// "mkdir -p" of the folder part of Path.
}  // namespace

// A fresh string, escaped as the pages escape text.
std::string HtmlEscaped(std::string_view text) {
  std::string out;
  AppendEscaped(out, text);
  return out;
}

// The writer lives only for this call; Run moves its result out.
TSiteResult WriteHtmlSite(const TSiteMap& map, TSiteSink& sink) { return TSiteWriter(map, sink).Run(); }

}  // namespace qm::compiler
