#include <gtest/gtest.h>

#include <regex>
#include <map>
#include <set>

#include "rtf/WriterRig.h"

namespace qm {
namespace {

TEST(RtfFrame, HeaderIsTheFixed466Bytes) {
  test::TWriterRig rig("U");
  rig.Writer.WriteHeader();
  const std::string& header = rig.Output();
  ASSERT_EQ(header.size(), 466u);
  EXPECT_EQ(header.substr(0, header.find("{\\colortbl")),
            "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil\\charset0 Arial;}{\\f1\\fnil\\charset0 Courier New;}}");
  // Sixteen colours in the fixed order, no empty automatic entry.
  std::regex colour("\\\\red([0-9]+)\\\\green([0-9]+)\\\\blue([0-9]+);");
  std::vector<std::string> colours;
  for (auto it = std::sregex_iterator(header.begin(), header.end(), colour); it != std::sregex_iterator(); ++it)
    colours.push_back((*it)[1].str() + "," + (*it)[2].str() + "," + (*it)[3].str());
  EXPECT_EQ(colours, (std::vector<std::string>{"0,0,0", "128,0,0", "0,128,0", "128,128,0", "0,0,128", "128,0,128",
                                               "0,128,128", "128,128,128", "192,192,192", "255,0,0", "0,255,0",
                                               "255,255,0", "0,0,255", "255,0,255", "0,255,255", "255,255,255"}));
  EXPECT_EQ(header.substr(header.size() - 3), "}\r\n");
}

// Only a file that may hold text beyond ASCII names its code page.
TEST(RtfFrame, TheCodePageHeaderDiffersOnlyByItsCodePage) {
  std::string plain(RtfHeader(false));
  const std::string named(RtfHeader(true));
  EXPECT_NE(plain, named);
  plain.insert(std::string_view("{\\rtf1\\ansi").size(), "\\ansicpg1252\\uc1");
  EXPECT_EQ(plain, named);
}

// A device-independent bitmap, so that word processors open the topic file too.
TEST(RtfFrame, PictureIsA24By24BitmapInTheListedColours) {
  std::string picture(ClassPictureRtf());
  ASSERT_EQ(picture.size(), 3596u);
  const std::string head = "{\\pict\\dibitmap0\\picw24\\pich24\\picwgoal360\\pichgoal360\r\n";
  ASSERT_EQ(picture.substr(0, head.size()), head);
  // Two CR LF pairs only: the bitmap and the closing "}}" share a line.
  const size_t hexSize = 2 * (40 + 24 * 24 * 3);
  EXPECT_EQ(picture.substr(head.size() + hexSize), "}}\r\n");
  std::string hex = picture.substr(head.size(), hexSize);
  ASSERT_TRUE(std::regex_match(hex, std::regex("[0-9a-f]+")));
  // BITMAPINFOHEADER: size 40, 24 x 24 bottom-up, one plane, 24 bits, BI_RGB,
  // 1728 bytes of pixels, no resolution, no palette.
  EXPECT_EQ(hex.substr(0, 80), "28000000" "18000000" "18000000" "0100" "1800" "00000000" "c0060000"
                               "00000000" "00000000" "00000000" "00000000");

  const std::string pixels = hex.substr(80);
  // The pixel at column X of row Y counted from the top, as blue green red.
  auto at = [&](int x, int y) { return pixels.substr(((23 - y) * 24 + x) * 6, 6); };
  const std::set<std::string> allowed = {"ffffff", "c0c0c0", "808080", "000000",
                                         "00ffff", "ff0000", "0000ff"};
  std::map<std::string, int> used;
  for (size_t i = 0; i < pixels.size(); i += 6) {
    std::string pixel = pixels.substr(i, 6);
    EXPECT_TRUE(allowed.count(pixel)) << "pixel " << i / 6 << " is " << pixel;
    ++used[pixel];
  }
  EXPECT_EQ(used.size(), allowed.size()) << "every colour of the glyph is used";
  for (int x = 0; x < 23; ++x) EXPECT_EQ(at(x, 0), "ffffff") << "top edge is white at " << x;
  EXPECT_EQ(at(23, 0), "808080");   // grey right edge
  for (int x = 0; x < 24; ++x) EXPECT_EQ(at(x, 23), "808080") << "bottom edge is grey at " << x;
}

}  // namespace
}  // namespace qm
