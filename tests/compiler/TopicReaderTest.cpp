#include <gtest/gtest.h>

#include <cstdio>

#include "compiler/HelpModel.h"
#include "compiler/ReaderText.h"
#include "support/TestSupport.h"

namespace qm::compiler {
namespace {

// A topic file around Body, with a font table (f0 proportional, f1 fixed by
// family, f2 by pitch, f3 by name) and a colour table (cf1 red, cf2 blue).
std::string File(const std::string& body, const std::string& header = "\\ansi") {
  return "{\\rtf1" + header +
         "\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Mono;}{\\f2\\fnil\\fprq1 Pitch;}"
         "{\\f3\\fnil Courier New;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n" +
         body + "}";
}

struct TCase {
  const char* Name;
  std::string Body;
  std::string Expected;  // as test::Describe renders the topics
};

class ReaderCases : public ::testing::TestWithParam<TCase> {};

TEST_P(ReaderCases, ReadsAsExpected) {
  const TCase& c = GetParam();
  TTopicFile file = ReadTopicFile(File(c.Body), "t.rtf");
  EXPECT_EQ(test::Describe(file), c.Expected);
  for (const TProblem& p : file.Problems) ADD_FAILURE() << "unexpected problem: " << p.Message;
}

const TCase kCases[] = {
    // Footnotes in the form this program writes them, and the plain hand-written form.
    {"OwnFootnotes",
     "{\\plain\\f1\\fs20\\super #{\\footnote \\plain {\\super #} A_Unit}}{\\plain\\f1\\fs20\\super ${\\footnote "
     "\\plain {\\super $} A Unit}}{\\plain\\f1\\fs20\\super K{\\footnote \\plain {\\super K} Units;A Unit}}"
     "{\\plain\\f1\\fs20\\super B{\\footnote \\plain {\\super B} class_A}}Text\\par\\page",
     "#A_Unit $A Unit K[Units|A Unit] B[class_A]: Text"},
    {"HandWrittenFootnotes",
     "#{\\footnote # first}#{\\footnote # second}${\\footnote $ Title}K{\\footnote K one; two ;}"
     "A{\\footnote A alink}+{\\footnote + seq:010}!{\\footnote ! Macro()}Body\\par\\page",
     "#first #second $Title K[one|two] A[alink] +seq:010 ![Macro()]: Body"},
    // LibreOffice: marked-skippable footnotes and the mark echoed after them.
    {"StarredFootnotes",
     "{{\\super \\loch\\super\\fs20 #{\\*\\footnote #\\pard\\plain \\s24{\\hich\\af5\\loch\\f5\n }{\\loch\nlo_id}\n}}"
     "\\hich\\af6\n}{\\hich\\af6\\loch\\super\\fs20\\f6\\loch\n#}Text\\par",
     "#lo_id: Text"},
    {"Topics split at page",
     "#{\\footnote # a}One\\par\\page #{\\footnote # b}Two\\page\\par\n\\par",
     "#a: One\n#b: Two"},
    {"Page break before a paragraph",
     "#{\\footnote # a}One\\par\\pard\\plain\\pagebb #{\\footnote # b}Two\\par\\pard\\pagebb0 Three\\par",
     "#a: One\n#b: Two / Three"},
    {"Lost page breaks",
     "#{\\footnote # a}${\\footnote $ A}One\\par #{\\footnote # b}${\\footnote $ B}Two\\par"
     "#{\\footnote # anchor}K{\\footnote K k}More",
     "#a $A: One\n#b #anchor $B K[k]: Two / More"},
    // Duplicate ids are reported over the whole help, ignoring case (SiteMap).
    {"DuplicateIdsKeepBothTopics", "#{\\footnote # a}One\\page #{\\footnote # a}Two", "#a: One\n#a: Two"},
    {"Styles",
     "#{\\footnote # s}\\b B\\b0 \\i I\\i0 \\fs32 big\\fs20 {\\cf1 red}\\ul under\\ulnone {\\strike gone}",
     "#s: {b:B}{i:I}{fs32:big}{fs20 #ff0000:red}{u fs20:under}{s fs20:gone}"},
    {"CodeFonts",
     "#{\\footnote # c}{\\f1 family}{\\f2 pitch}{\\f3 name}{\\f0 prose}",
     "#c: {code:familypitchname}prose"},
    {"Hotspots",
     "#{\\footnote # h}{\\uldb Jump}{\\v target}, {\\strike Struck}{\\v %other@lib.hlp}, "
     "{\\ul Pop}{\\v *note>win}, {\\uldb Both}{\\v id>win@f.hlp}, {\\uldb Mac}{\\v !Close()}",
     "#h: {J(target):Jump}, {J(%other@lib.hlp):Struck}, {P(*note>win):Pop}, {J(id>win@f.hlp):Both}, "
     "{J(!Close()):Mac}"},
    // LibreOffice writes runs of one hotspot in several groups, hidden text too.
    {"SplitHotspot",
     "#{\\footnote # h}{\\hich\\uldb\\f6 Cla}{\\uldb ss}{\\v\\f6 Some}{\\v _Id}\n{\\f0  after}{\\v orphan hidden}",
     "#h: {J(Some_Id):Class} after"},
    {"UnderlineWithoutTarget", "#{\\footnote # u}{\\uldb plain}", "#u: {u:plain}"},
    {"LinesTabsParagraphs",
     "#{\\footnote # p}{\\keepn Head\\par}\\pard\\li720\\fi-360\\ri100\\qc a\\tab b\\line c\\par"
     "\\pard\\intbl x\\cell y\\cell\\row",
     "#p: [NS]Head / [li720 fi-360 ri100 c]a\\tb\\nc / [T]x\\ty\\t"},
    {"Escapes",
     "#{\\footnote # e}\\{x\\} \\\\ a\\~b\\-c\\_d\\emdash\\lquote q\\rquote",
     "#e: {x} \\ a\u00a0bc\u2011d\u2014\u2018q\u2019"},
    {"Unicode",
     "#{\\footnote # u}\\u8364?\\uc2\\u8364??\\uc1 \\u-10179?\\u-8704?{\\uc0\\u1046}\\u233\\'e9",
     "#u: \u20ac\u20ac\U0001F600\u0416\u00e9"},
    {"Windows1252", "#{\\footnote # w}\\'80\\'93q\\'94 \\'e9\xe9", "#w: \u20ac\u201cq\u201d \u00e9\u00e9"},
    {"SkippedDestinations",
     "{\\*\\generator x}{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}{\\*\\unknown {deep} text}\\foo12 "
     "#{\\footnote # d}{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt shown}}\\bar kept",
     "#d: shownkept"},
    {"BitmapReferences",
     "#{\\footnote # b}see \\{bmc pic.bmp\\} and \\{bmlwd left.bmp\\}\\{bmr r.png\\}. "
     "{\\uldb \\{bmct button.bmp\\}}{\\v target}{\\ul \\{bmc a.bmp\\} and text}{\\v pop}",
     "#b: see [ref c pic.bmp] and [ref l left.bmp][ref r r.png]. [ref c button.bmp J(target)]"
     "[ref c a.bmp P(pop)]{P(pop): and text}"},
};

INSTANTIATE_TEST_SUITE_P(Rtf, ReaderCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string name = info.param.Name;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(TopicReader, CodePagesFromDocumentAndFont) {
  // \ansicpg applies to \'xx; a font's charset overrides it.
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset161 Greek;}}"
      "#{\\footnote # c}\\'e0{\\f1\\'e1}\\'e0}";
  EXPECT_EQ(test::Describe(ReadTopicFile(rtf, "c.rtf")), "#c: \u0430\u03b1\u0430");
  // The Symbol font's letters are Greek and its bytes symbols.
  std::string symbol = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}#{\\footnote # s}{\\f1 abp\\'b7\\'ae}x}";
  EXPECT_EQ(test::Describe(ReadTopicFile(symbol, "s.rtf")), "#s: \u03b1\u03b2\u03c0\u2022\u2192x");
  // Double-byte: a lead byte waits for its trail, which may be a plain character.
  std::string sjis = "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0 M;}}#{\\footnote # j}\\'82\\'a0\\'83A}";
  EXPECT_EQ(test::Describe(ReadTopicFile(sjis, "j.rtf")), "#j: \u3042\u30a2");
}

// A topic file as a word processor of the WinHelp days saves it: style
// sheet, character styles on the footnote marks, list text, fields, bookmarks.
TEST(TopicReader, AWordProcessorsTopicFile) {
  const std::string path = std::string(QM_TEST_DATA) + "/compiler/WordTopics.rtf";
  TTopicFile file = ReadTopicFile(test::ReadFile(path), path);
  EXPECT_EQ(test::Describe(file),
            "#IDH_MAIN $Main Topic K[main|start]: [NS]{fs20:  }{b fs28:Main Topic} / {fs20:See the }"
            "{fs20 J(IDH_NEXT):next topic}{fs20: or a }{fs20 P(IDH_DEF):definition}{fs20:. Code: }{code fs20:x := 1;} / "
            "[li360 fi-360]{fs20:\u2022}\\t{fs20:Bullet item with }{fs20 #008000:a web link} / \n"
            "#IDH_NEXT $Next: {fs20:Second topic.}");
  EXPECT_TRUE(file.Problems.empty());
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[3];
  for (unsigned char b : bytes) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    out += buf;
  }
  return out;
}

TEST(TopicReader, Pictures) {
  const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x05\0\0\0\x07", 24) + "rest";
  std::string dib(40, '\0');
  dib[0] = 40, dib[4] = 3, dib[8] = 2, dib[14] = 24;
  const std::string rtf = File(
      "#{\\footnote # p}{\\pict\\pngblip\\picw99\\pich99 " + Hex(png).insert(10, "\r\n") + "}"
      "{\\pict\\dibitmap0 " + Hex(dib) + "}"
      "{\\*\\shppict{\\pict\\jpegblip\\bin5 {}\\}x}}{\\nonshppict{\\pict\\wmetafile8 0102}}"
      "{\\pict\\wbitmap0\\wbmbitspixel32\\wbmwidthbytes4\\picw1\\pich1 ffffff00}"
      "{\\pict\\wmetafile8 0102}\\par");
  TTopicFile file = ReadTopicFile(rtf, "p.rtf");
  ASSERT_EQ(file.Topics.size(), 1u);
  ASSERT_EQ(file.Topics[0].Body.size(), 1u);
  const auto& inlines = file.Topics[0].Body[0].Inlines;
  ASSERT_EQ(inlines.size(), 4u) << test::Describe(file);
  using F = TPicture::TFormat;
  const TPicture& p0 = *inlines[0].Picture;
  EXPECT_EQ(p0.Format, F::Png);
  EXPECT_EQ(p0.Data, png);
  EXPECT_EQ(p0.Width, 5);
  EXPECT_EQ(p0.Height, 7);
  EXPECT_EQ(inlines[1].Picture->Format, F::Dib);
  EXPECT_EQ(inlines[1].Picture->Width, 3);
  EXPECT_EQ(inlines[1].Picture->Height, 2);
  EXPECT_EQ(inlines[1].Picture->BitsPerPixel, 24);
  EXPECT_EQ(inlines[2].Picture->Format, F::Jpeg);
  EXPECT_EQ(inlines[2].Picture->Data, "{}\\}x");  // \bin bytes are raw, braces included
  const TPicture& p3 = *inlines[3].Picture;
  EXPECT_EQ(p3.Format, F::WindowsBitmap);
  EXPECT_EQ(p3.Data, std::string("\xff\xff\xff\0", 4));
  EXPECT_EQ(p3.BitsPerPixel, 32);
  EXPECT_EQ(p3.BytesPerLine, 4);
  EXPECT_EQ(p3.Width, 1);
  // The metafile in the body is noted; the one beside the \shppict is not.
  ASSERT_EQ(file.Problems.size(), 1u);
  EXPECT_NE(file.Problems[0].Message.find("metafile"), std::string::npos);
  EXPECT_EQ(file.Problems[0].Topic, "p");
}

// Damaged and hostile files: what can be read is read, the rest is reported
// with file and topic, and nothing hangs or crashes.
struct TBadCase {
  const char* Name;
  std::string Rtf;
  std::string Topics;   // test::Describe of what is still read
  std::string Problem;  // part of the one expected problem message
  std::string Topic;    // the problem's topic
};

class BadInput : public ::testing::TestWithParam<TBadCase> {};

TEST_P(BadInput, IsReadAndReported) {
  const TBadCase& c = GetParam();
  TTopicFile file = ReadTopicFile(c.Rtf, "bad.rtf");
  EXPECT_EQ(test::Describe(file), c.Topics);
  ASSERT_EQ(file.Problems.size(), 1u) << test::Describe(file);
  EXPECT_NE(file.Problems[0].Message.find(c.Problem), std::string::npos) << file.Problems[0].Message;
  EXPECT_EQ(file.Problems[0].File, "bad.rtf");
  EXPECT_EQ(file.Problems[0].Topic, c.Topic);
}

const TBadCase kBadCases[] = {
    {"NotRtf", std::string("MZ\x90\0junk", 8), "", "not an RTF file", ""},
    {"CutShort", "{\\rtf1{\\fonttbl{\\f0 A;}}#{\\footnote # a}Text\\page #{\\footnote # b}Cut {\\b in the mid",
     "#a: Text\n#b: Cut {b:in the mid}", "ends inside 2 open groups", "b"},
    {"ExtraClose", "{\\rtf1 #{\\footnote # a}One}}Two\\page}", "#a: OneTwo", "never opened", "a"},
    {"NoId", "{\\rtf1 ${\\footnote $ Lost}Text\\page #{\\footnote # b}B}", "$Lost: Text\n#b: B",
     "(\"Lost\") has no id", ""},
    {"EmptyId", "{\\rtf1 #{\\footnote # }x}", "x", "has no id", ""},
    {"DeepNesting", "{\\rtf1 #{\\footnote # d}" + std::string(100000, '{') + "deep" + std::string(100000, '}') + "}",
     "#d: deep", "nested deeper", "d"},
    {"HugeBinCount", "{\\rtf1 #{\\footnote # b}{\\pict\\pngblip\\bin2147483647 ab}}", "#b: [pict]", "ends inside 2", "b"},
};

INSTANTIATE_TEST_SUITE_P(Rtf, BadInput, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace qm::compiler
