#include <gtest/gtest.h>

#include <regex>
#include <map>
#include <set>

#include "driver/HelpGenerator.h"
#include "services/HeadlessWindow.h"

namespace qm {
namespace {

TEST(RtfFrame, HeaderIsTheFixed466Bytes) {
  THeadlessWindow window;
  THelpGenerator generator(window, "");
  auto stream = std::make_unique<TStringStream>();
  TStringStream* out = stream.get();
  generator.FRtfStream = std::move(stream);
  generator.WriteRtfHeader();
  const std::string& header = out->Data();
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

TEST(RtfFrame, PictureIsA24By24BitmapInTheListedColours) {
  std::string picture = THelpGenerator::LoadPictureRtf();
  ASSERT_EQ(picture.size(), 4709u);
  const std::string head =
      "{\\pict\\wbitmap0\\wbmbitspixel32\\wbmplanes1\\wbmwidthbytes96\\picw24\\pich24\\picwgoal360\\pichgoal360\r\n";
  ASSERT_EQ(picture.substr(0, head.size()), head);
  // Two CR LF pairs only: the pixels and the closing "}}" share a line.
  EXPECT_EQ(picture.substr(head.size() + 4608), "}}\r\n");
  std::string hex = picture.substr(head.size(), 4608);
  ASSERT_TRUE(std::regex_match(hex, std::regex("[0-9a-f]+")));

  const std::set<std::string> allowed = {"ffffff00", "c0c0c000", "80808000", "00000000",
                                         "00ffff00", "ff000000", "0000ff00"};  // blue, green, red, 0
  std::map<std::string, int> used;
  for (size_t i = 0; i < hex.size(); i += 8) {
    std::string pixel = hex.substr(i, 8);
    EXPECT_TRUE(allowed.count(pixel)) << "pixel " << i / 8 << " is " << pixel;
    ++used[pixel];
  }
  EXPECT_EQ(used.size(), allowed.size()) << "every colour of the glyph is used";
  EXPECT_EQ(hex.substr(0, 8), "ffffff00");                  // white top-left edge
  EXPECT_EQ(hex.substr(hex.size() - 8), "80808000");       // grey bottom-right edge
}

}  // namespace
}  // namespace qm
