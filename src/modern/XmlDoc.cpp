#include "modern/XmlDoc.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "modern/UnitUnicode.h"
#include "text/Ascii.h"

namespace qm::modern {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }


struct TNode {
  bool IsText = false;
  std::string Name;  // lower case
  std::vector<std::pair<std::string, std::string>> Attrs;
  std::string Text;
  std::vector<TNode> Children;

  std::string Attr(std::string_view name) const {
    for (const auto& [key, value] : Attrs)
      if (key == name) return value;
    return {};
  }
};

// Appends text with the five XML entities and character references resolved;
// anything else after "&" stays as written.
void AppendDecoded(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const std::size_t semi = text.find(';', i);
    if (semi == std::string_view::npos || semi - i > 10) {
      out += '&';
      continue;
    }
    const std::string_view name = text.substr(i + 1, semi - i - 1);
    char32_t cp = 0;
    bool known = true;
    if (name == "lt") cp = '<';
    else if (name == "gt") cp = '>';
    else if (name == "amp") cp = '&';
    else if (name == "quot") cp = '"';
    else if (name == "apos") cp = '\'';
    else if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      std::uint32_t value = 0;
      const std::string_view digits = name.substr(hex ? 2 : 1);
      known = !digits.empty();
      for (char d : digits) {
        int v = (d >= '0' && d <= '9') ? d - '0'
                : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10 : -1;
        if (v < 0 || value > 0x10FFFF) {
          known = false;
          break;
        }
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
      }
      cp = value;
      if (cp == 0) known = false;
    } else {
      known = false;
    }
    if (!known) {
      out += '&';
      continue;
    }
    AppendUtf8(out, cp);
    i = semi;
  }
}

class TTreeReader {
 public:
  explicit TTreeReader(std::string_view xml) : FXml(xml) {}

  TNode Read() {
    TNode root;
    std::vector<TNode*> open{&root};
    std::size_t i = 0;
    std::string pending;  // raw text not yet added
    auto flush = [&] {
      if (pending.empty()) return;
      TNode text;
      text.IsText = true;
      AppendDecoded(text.Text, pending);
      open.back()->Children.push_back(std::move(text));
      pending.clear();
    };
    while (i < FXml.size()) {
      const char c = FXml[i];
      if (c != '<') {
        pending += c;
        ++i;
        continue;
      }
      if (FXml.substr(i, 4) == "<!--") {
        flush();
        const std::size_t end = FXml.find("-->", i + 4);
        i = end == std::string_view::npos ? FXml.size() : end + 3;
        continue;
      }
      if (FXml.substr(i, 9) == "<![CDATA[") {
        flush();
        const std::size_t end = FXml.find("]]>", i + 9);
        const std::size_t stop = end == std::string_view::npos ? FXml.size() : end;
        TNode text;
        text.IsText = true;
        text.Text = std::string(FXml.substr(i + 9, stop - i - 9));
        open.back()->Children.push_back(std::move(text));
        i = end == std::string_view::npos ? FXml.size() : end + 3;
        continue;
      }
      if (i + 1 < FXml.size() && FXml[i + 1] == '/') {
        std::size_t j = i + 2;
        while (j < FXml.size() && IsNameChar(FXml[j])) ++j;
        const std::string name = AsciiLowerCase(FXml.substr(i + 2, j - i - 2));
        while (j < FXml.size() && IsSpace(FXml[j])) ++j;
        if (name.empty() || j >= FXml.size() || FXml[j] != '>') {
          pending += c;
          ++i;
          continue;
        }
        flush();
        // Closes the nearest open element of that name and any left open
        // inside it; a closing tag that matches nothing is dropped.
        for (std::size_t k = open.size(); k-- > 1;) {
          if (open[k]->Name == name) {
            open.resize(k);
            break;
          }
        }
        i = j + 1;
        continue;
      }
      TNode element;
      bool selfClosing = false;
      std::size_t end = ReadStartTag(i, element, selfClosing);
      if (end == 0) {
        pending += c;
        ++i;
        continue;
      }
      flush();
      open.back()->Children.push_back(std::move(element));
      TNode* added = &open.back()->Children.back();
      if (!selfClosing && added->Name != "br") open.push_back(added);
      i = end;
    }
    flush();
    return root;
  }

 private:
  // Reads "<name attr="value" ...>" or ".../>" at I; the offset after it, 0 when it is no tag.
  std::size_t ReadStartTag(std::size_t i, TNode& element, bool& selfClosing) {
    std::size_t j = i + 1;
    if (j >= FXml.size() || !IsNameStart(FXml[j])) return 0;
    const std::size_t nameStart = j;
    while (j < FXml.size() && IsNameChar(FXml[j])) ++j;
    element.Name = AsciiLowerCase(FXml.substr(nameStart, j - nameStart));
    while (true) {
      while (j < FXml.size() && IsSpace(FXml[j])) ++j;
      if (j >= FXml.size()) return 0;
      if (FXml[j] == '>') return j + 1;
      if (FXml[j] == '/' && j + 1 < FXml.size() && FXml[j + 1] == '>') {
        selfClosing = true;
        return j + 2;
      }
      if (!IsNameStart(FXml[j])) return 0;
      const std::size_t keyStart = j;
      while (j < FXml.size() && IsNameChar(FXml[j])) ++j;
      std::string key = AsciiLowerCase(FXml.substr(keyStart, j - keyStart));
      while (j < FXml.size() && IsSpace(FXml[j])) ++j;
      std::string value;
      if (j < FXml.size() && FXml[j] == '=') {
        ++j;
        while (j < FXml.size() && IsSpace(FXml[j])) ++j;
        if (j < FXml.size() && (FXml[j] == '"' || FXml[j] == '\'')) {
          const char quote = FXml[j];
          const std::size_t close = FXml.find(quote, j + 1);
          if (close == std::string_view::npos) return 0;
          AppendDecoded(value, FXml.substr(j + 1, close - j - 1));
          j = close + 1;
        } else {
          const std::size_t valueStart = j;
          while (j < FXml.size() && !IsSpace(FXml[j]) && FXml[j] != '>' && FXml[j] != '/') ++j;
          AppendDecoded(value, FXml.substr(valueStart, j - valueStart));
        }
      }
      element.Attrs.emplace_back(std::move(key), std::move(value));
    }
  }

  std::string_view FXml;
};

std::string FoldSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool space = false;
  for (char c : text) {
    if (IsSpace(c)) {
      space = true;
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  if (space) out += ' ';
  return out;
}

// The text of a node and everything in it, as written.
void AppendRawText(const TNode& node, std::string& out) {
  if (node.IsText) {
    out += node.Text;
    return;
  }
  for (const TNode& child : node.Children) AppendRawText(child, out);
}

std::string TrimSpaces(std::string_view text) { return std::string(TrimOf(text, " \t\r\n")); }

// Lines of a code sample without the blank lines around them and without
// the indentation they all share.
std::string Dedent(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    from = end + 1;
  }
  auto blank = [](std::string_view l) { return std::all_of(l.begin(), l.end(), IsSpace); };
  while (!lines.empty() && blank(lines.front())) lines.erase(lines.begin());
  while (!lines.empty() && blank(lines.back())) lines.pop_back();
  std::size_t common = std::string_view::npos;
  for (std::string_view l : lines) {
    if (blank(l)) continue;
    std::size_t indent = 0;
    while (indent < l.size() && (l[indent] == ' ' || l[indent] == '\t')) ++indent;
    common = std::min(common, indent);
  }
  std::string out;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) out += '\n';
    std::string_view l = lines[k];
    out += l.substr(std::min(common == std::string_view::npos ? 0 : common, l.size()));
  }
  return out;
}

// A cref as a reader sees it: "T:" prefix dropped, "{T}" written "<T>".
std::string CrefDisplay(std::string_view cref) {
  if (cref.size() > 2 && cref[1] == ':') cref.remove_prefix(2);
  std::string out(cref);
  for (char& c : out) c = c == '{' ? '<' : c == '}' ? '>' : c;
  return out;
}

void AddRun(TDocText& out, TDocRun::TKind kind, std::string text, std::string target = {}) {
  if (kind == TDocRun::TKind::Text && !out.empty() && out.back().Kind == TDocRun::TKind::Text) {
    out.back().Text += text;
    return;
  }
  out.push_back({kind, std::move(text), std::move(target)});
}

void AppendRuns(const TNode& node, TDocText& out) {
  using K = TDocRun::TKind;
  if (node.IsText) {
    AddRun(out, K::Text, FoldSpaces(node.Text));
    return;
  }
  const std::string& name = node.Name;
  if (name == "c") {
    std::string raw;
    AppendRawText(node, raw);
    AddRun(out, K::Code, TrimSpaces(FoldSpaces(raw)));
  } else if (name == "code") {
    std::string raw;
    AppendRawText(node, raw);
    AddRun(out, K::CodeBlock, Dedent(raw));
  } else if (name == "see" || name == "seealso") {
    std::string inner;
    AppendRawText(node, inner);
    inner = TrimSpaces(FoldSpaces(inner));
    const std::string cref = node.Attr("cref");
    const std::string langword = node.Attr("langword");
    const std::string href = node.Attr("href");
    if (!cref.empty())
      AddRun(out, K::Ref, inner.empty() ? CrefDisplay(cref) : inner, cref);
    else if (!langword.empty())
      AddRun(out, K::Code, langword);
    else
      AddRun(out, K::Text, inner.empty() ? href : inner);
  } else if (name == "paramref" || name == "typeparamref") {
    AddRun(out, K::Code, node.Attr("name"));
  } else if (name == "para" || name == "br" || name == "p") {
    AddRun(out, K::Break, {});
    for (const TNode& child : node.Children) AppendRuns(child, out);
    AddRun(out, K::Break, {});
  } else if (name == "item") {
    AddRun(out, K::Break, {});
    AddRun(out, K::Text, "- ");
    for (const TNode& child : node.Children) AppendRuns(child, out);
  } else {
    for (const TNode& child : node.Children) AppendRuns(child, out);
  }
}

void LeftTrim(std::string& s) {
  std::size_t n = 0;
  while (n < s.size() && s[n] == ' ') ++n;
  s.erase(0, n);
}
void RightTrim(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

// No blanks at the edges of paragraphs, no empty runs, no Break at either
// end or twice in a row.
TDocText Tidy(TDocText runs) {
  using K = TDocRun::TKind;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    if (runs[k].Kind != K::Text) continue;
    const bool atStart = k == 0 || runs[k - 1].Kind == K::Break || runs[k - 1].Kind == K::CodeBlock;
    const bool atEnd = k + 1 == runs.size() || runs[k + 1].Kind == K::Break || runs[k + 1].Kind == K::CodeBlock;
    if (atStart) LeftTrim(runs[k].Text);
    if (atEnd) RightTrim(runs[k].Text);
  }
  TDocText out;
  for (TDocRun& run : runs) {
    if ((run.Kind == K::Text || run.Kind == K::Code) && run.Text.empty()) continue;
    if (run.Kind == K::Break && (out.empty() || out.back().Kind == K::Break)) continue;
    out.push_back(std::move(run));
  }
  while (!out.empty() && out.back().Kind == K::Break) out.pop_back();
  return out;
}

TDocText RunsOf(const TNode& node) {
  TDocText runs;
  for (const TNode& child : node.Children) AppendRuns(child, runs);
  return Tidy(std::move(runs));
}

}  // namespace

bool TXmlDoc::Empty() const {
  return Summary.empty() && Returns.empty() && Remarks.empty() && Value.empty() && Params.empty() &&
         TypeParams.empty() && Exceptions.empty() && SeeAlso.empty();
}

TXmlDoc ParseXmlDoc(std::string_view xml) {
  const TNode root = TTreeReader(xml).Read();
  TXmlDoc doc;
  TDocText loose;
  bool hasSummary = false;
  for (const TNode& node : root.Children) {
    const std::string& name = node.Name;
    if (node.IsText) {
      AppendRuns(node, loose);
    } else if (name == "summary") {
      TDocText runs = RunsOf(node);
      if (hasSummary && !runs.empty()) {
        doc.Summary.push_back({TDocRun::TKind::Break, {}, {}});
        doc.Summary.insert(doc.Summary.end(), runs.begin(), runs.end());
      } else if (!hasSummary) {
        doc.Summary = std::move(runs);
      }
      hasSummary = true;
    } else if (name == "returns" || name == "result") {
      doc.Returns = RunsOf(node);
    } else if (name == "remarks") {
      doc.Remarks = RunsOf(node);
    } else if (name == "value") {
      doc.Value = RunsOf(node);
    } else if (name == "param") {
      doc.Params.push_back({node.Attr("name"), RunsOf(node)});
    } else if (name == "typeparam") {
      doc.TypeParams.push_back({node.Attr("name"), RunsOf(node)});
    } else if (name == "exception") {
      doc.Exceptions.push_back({node.Attr("cref"), RunsOf(node)});
    } else if (name == "seealso") {
      TDocText runs = RunsOf(node);
      const std::string cref = node.Attr("cref");
      if (runs.empty() && !cref.empty()) runs.push_back({TDocRun::TKind::Text, CrefDisplay(cref), {}});
      doc.SeeAlso.push_back({cref, std::move(runs)});
    } else {
      AppendRuns(node, loose);
    }
  }
  if (!hasSummary) doc.Summary = Tidy(std::move(loose));
  return doc;
}

std::string PlainText(const TDocText& text) {
  std::string out;
  for (const TDocRun& run : text) {
    if (run.Kind == TDocRun::TKind::Break) {
      out += '\n';
    } else if (run.Kind == TDocRun::TKind::CodeBlock) {
      if (!out.empty() && out.back() != '\n') out += '\n';
      out += run.Text;
      out += '\n';
    } else {
      out += run.Text;
    }
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string ShortDescription(const TXmlDoc& doc) {
  for (const TDocText* text : {&doc.Summary, &doc.Remarks, &doc.Returns, &doc.Value})
    if (!text->empty()) return PlainText(*text);
  return {};
}

}  // namespace qm::modern
