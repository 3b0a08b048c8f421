#pragma once
// A small help built by hand, shaped like the topic files Quillmark writes:
// a unit, a class with its picture, a member list shown in a secondary
// window, members, a jump into the library's help, plus the faults a site
// must survive (a missing topic, a duplicate id, an id no file name can hold).
#include <map>
#include <string>
#include <string_view>

#include "compiler/HtmlSite.h"

namespace qm::test {

using namespace qm::compiler;

struct TMemorySink : TSiteSink {
  std::map<std::string, std::string> Files;
  void Put(const std::string& name, std::string_view bytes) override { Files[name] = std::string(bytes); }
};

inline TInline Text(std::string text, TStyle style = {}) {
  TInline piece;
  piece.Text = std::move(text);
  piece.Style = style;
  return piece;
}

inline TStyle Bold() {
  TStyle style;
  style.Bold = true;
  return style;
}

inline TStyle Code() {
  TStyle style;
  style.Code = true;
  return style;
}

inline TInline Linked(std::string text, std::string target, TLink::TKind kind = TLink::TKind::Jump,
                      std::string window = {}, std::string file = {}) {
  TInline piece = Text(std::move(text));
  TLink link;
  link.Kind = kind;
  link.Target = std::move(target);
  link.Window = std::move(window);
  link.File = std::move(file);
  piece.Link = link;
  return piece;
}

inline TInline Piece(TInline::TKind kind) {
  TInline piece;
  piece.Kind = kind;
  return piece;
}

inline TParagraph Para(std::vector<TInline> pieces, bool fixed = false) {
  TParagraph paragraph;
  paragraph.Inlines = std::move(pieces);
  paragraph.NonScrolling = fixed;
  return paragraph;
}

inline TTopic Topic(std::string id, std::string title, std::vector<std::string> keywords,
                    std::vector<TParagraph> body, std::string file = "Lamps.rtf") {
  TTopic topic;
  if (!id.empty()) topic.Ids.push_back(std::move(id));
  topic.Title = std::move(title);
  topic.Keywords = std::move(keywords);
  topic.Body = std::move(body);
  topic.SourceFile = std::move(file);
  return topic;
}

// A 2 x 2 device-independent bitmap, 24 bits, rows from the bottom:
// red, green over blue, white.
inline std::string SmallDib() {
  std::string dib(40, '\0');
  auto put32 = [&](size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) dib[at + i] = static_cast<char>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, 2);
  put32(8, 2);
  dib[12] = 1;
  dib[14] = 24;
  // bottom row: blue, white; top row: red, green (each row padded to 8 bytes)
  dib += std::string("\xff\x00\x00\xff\xff\xff\x00\x00", 8);
  dib += std::string("\x00\x00\xff\x00\xff\x00\x00\x00", 8);
  return dib;
}

inline THelp LampHelp() {
  THelp help;
  help.Project.Path = "/work/Lamps.hpj";
  help.Project.Title = "Lamp Library";
  help.Project.HelpFile = "Lamps.hlp";
  TTopicFile file;
  file.Path = "/work/Lamps.rtf";

  TInline picture;
  picture.Kind = TInline::TKind::Picture;
  picture.Picture = TPicture{};
  picture.Picture->Format = TPicture::TFormat::Dib;
  picture.Picture->Data = SmallDib();

  file.Topics.push_back(Topic("Lamps_Unit", "Lamps Unit", {"Units", "Lamps Unit"},
                              {Para({Text("Lamps", Bold()), Text(" unit", Bold())}, true),
                               Para({Text("Small lamps & blinkers.")}),
                               Para({Text("Classes", Bold())}),
                               Para({Linked("TLamp", "TLamp_Component")}),
                               Para({Linked("Old stuff", "Gone_Topic")})}));
  file.Topics.push_back(Topic(
      "TLamp_Component", "TLamp Component", {"Components", "TLamp"},
      {Para({picture, Text("TLamp", Bold()), Text(" Component", Bold()), Piece(TInline::TKind::LineBreak),
             Linked("Methods", "Lamps_TLamp_Methods_Popup", TLink::TKind::Jump, "list"), Piece(TInline::TKind::Tab),
             Linked("Glossary", "Lamp_Glossary", TLink::TKind::Popup)},
            true),
       Para({Text("Unit", Bold())}), Para({Linked("Lamps", "Lamps_Unit")}),
       Para({Text("Description", Bold())}), Para({Text("A lamp that glows <brightly>.")})}));
  TTopic list = Topic("Lamps_TLamp_Methods_Popup", "Lamps_TLamp_Methods_Popup", {},
                      {Para({Text("TLamp Methods", Bold())}, true), Para({Linked("Toggle", "TLamp_Toggle", TLink::TKind::Jump, "main")}),
                       Para({Linked("Create", "TComponent_Create", TLink::TKind::Jump, "main", "vcl5.hlp")}),
                       Para({Linked("Frobnicate", "TWidget_Frobnicate", TLink::TKind::Jump, "main", "vcl5.hlp")})});
  file.Topics.push_back(list);
  file.Topics.push_back(Topic("TLamp_Toggle", "TLamp Toggle Method", {"Methods", "Toggle"},
                              {Para({Text("TLamp.Toggle", Bold()), Text(" method", Bold())}, true),
                               Para({Text("Declaration", Bold())}), Para({Text("procedure Toggle;", Code())}),
                               Para({Text("Switches the lamp between lit and dark.")})}));
  file.Topics.push_back(Topic("Lamp_Glossary", "Glossary", {}, {Para({Text("A lamp is a small light.")})}));
  // Faults: an id that is also on another topic, and an id with a space.
  file.Topics.push_back(Topic("tlamp_toggle", "Second Toggle", {"Toggle"}, {Para({Text("A copy.")})}, "Extra.rtf"));
  file.Topics.push_back(Topic("Odd id/x", "Odd One", {}, {Para({Text("Named oddly.")})}, "Extra.rtf"));
  help.Files.push_back(std::move(file));
  return help;
}

}  // namespace qm::test
