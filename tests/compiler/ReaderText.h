#pragma once
// A compact text form of what the topic-file reader returns, so that table
// tests can state a whole expected result on one line.
#include <cstdio>
#include <string>

#include "compiler/HelpModel.h"

namespace qm::test {
using namespace qm::compiler;

inline std::string DescribeStyle(const TStyle& s) {
  std::string out;
  auto add = [&](const std::string& part) { out += (out.empty() ? "" : " ") + part; };
  if (s.Bold) add("b");
  if (s.Italic) add("i");
  if (s.Underline) add("u");
  if (s.Strike) add("s");
  if (s.Code) add("code");
  if (s.HalfPoints != 0) add("fs" + std::to_string(s.HalfPoints));
  if (s.Color) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(*s.Color));
    add(buf);
  }
  return out;
}

// "J(" or "P(" and the target as the hidden text would write it.
inline std::string DescribeLink(const TLink& l) {
  std::string out = l.Kind == TLink::TKind::Jump ? "J(" : "P(";
  if (l.Prefix) out += l.Prefix;
  out += (l.IsMacro ? "!" : "") + l.Target;
  if (!l.Window.empty()) out += ">" + l.Window;
  if (!l.File.empty()) out += "@" + l.File;
  return out + ")";
}

inline std::string DescribeParagraph(const TParagraph& p) {
  std::string head;
  auto add = [&](const std::string& part) { head += (head.empty() ? "" : " ") + part; };
  if (p.NonScrolling) add("NS");
  if (p.InTable) add("T");
  if (p.LeftIndent) add("li" + std::to_string(p.LeftIndent));
  if (p.FirstIndent) add("fi" + std::to_string(p.FirstIndent));
  if (p.RightIndent) add("ri" + std::to_string(p.RightIndent));
  if (p.Align != 'l') add(std::string(1, p.Align));
  std::string out = head.empty() ? "" : "[" + head + "]";
  for (const TInline& piece : p.Inlines) {
    switch (piece.Kind) {
      case TInline::TKind::Tab: out += "\\t"; break;
      case TInline::TKind::LineBreak: out += "\\n"; break;
      case TInline::TKind::Picture:
        if (piece.Picture && piece.Picture->Format == TPicture::TFormat::FileReference)
          out += std::string("[ref ") + piece.Picture->Align + " " + piece.Picture->FileName;
        else
          out += "[pict";
        out += (piece.Link ? " " + DescribeLink(*piece.Link) : "") + "]";
        break;
      case TInline::TKind::Text: {
        std::string row = DescribeStyle(piece.Style);
        if (piece.Link) row += (row.empty() ? "" : " ") + DescribeLink(*piece.Link);
        out += row.empty() ? piece.Text : "{" + row + ":" + piece.Text + "}";
        break;
      }
    }
  }
  return out;
}

// One line per topic: its footnotes, ":", its paragraphs separated by " / ".
inline std::string Describe(const TTopicFile& file) {
  std::string out;
  for (const TTopic& t : file.Topics) {
    std::string line;
    auto add = [&](const std::string& part) { line += (line.empty() ? "" : " ") + part; };
    auto list = [](const std::vector<std::string>& items) {
      std::string joined;
      for (const std::string& item : items) joined += (joined.empty() ? "" : "|") + item;
      return "[" + joined + "]";
    };
    for (const std::string& id : t.Ids) add("#" + id);
    if (!t.Title.empty()) add("$" + t.Title);
    if (!t.Keywords.empty()) add("K" + list(t.Keywords));
    if (!t.AKeywords.empty()) add("A" + list(t.AKeywords));
    if (!t.Browse.empty()) add("+" + t.Browse);
    for (const auto& [letter, texts] : t.Footnotes) add(std::string(1, letter) + list(texts));
    std::string body;
    for (const TParagraph& p : t.Body) body += (body.empty() ? "" : " / ") + DescribeParagraph(p);
    line += line.empty() ? body : ":" + (body.empty() ? "" : " " + body);
    out += (out.empty() ? "" : "\n") + line;
  }
  return out;
}

}  // namespace qm::test
