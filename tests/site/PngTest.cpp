/*
 * These tests check the bitmap decoders, the PNG encoder and the conversion of pictures into web
 * pictures, each against hand-built byte strings. Dib and Le32 assemble device-independent
 * bitmaps, and Be32 builds the big-endian fields of PNG headers. Pixel turns a decoded TRgbImage
 * back into hex text so that cases can compare colours as strings. The last test reads the
 * encoder's output back with libpng's simplified API, so the library is linked here as well as in
 * the compiler.
 */
#include <gtest/gtest.h>
#include <png.h>

#include "compiler/Png.h"
#include "site/SiteFixture.h"

namespace qm::test {
namespace {

using compiler::TRgbImage;

// Writes the low byte first, which is the byte order of every BITMAPINFOHEADER field, so that
// Le32(40) becomes 28 00 00 00.
std::string Le32(std::uint32_t v) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(v >> (8 * i));
  return out;
}

// A BITMAPINFOHEADER for the given size and depth, then Rest.
std::string Dib(int width, int height, int bits, std::string rest, std::uint32_t compression = 0) {
  // The fields add up to 4+4+4+2+2+4+20 = 40 bytes, matching the header size written first. A
  // negative height is kept as its two's complement, which the top-down and "without size" cases
  // rely on.
  std::string dib = Le32(40) + Le32(static_cast<std::uint32_t>(width)) + Le32(static_cast<std::uint32_t>(height));
  // The plane count is 1, low byte first, followed by the bit count as a 16-bit value whose high
  // byte is always zero.
  dib += std::string("\x01\x00", 2);
  dib += static_cast<char>(bits);
  dib += '\0';
  dib += Le32(compression) + std::string(20, '\0');
  return dib + rest;
}

// Images hold 3 bytes per pixel with no row padding, so on a 2-wide image pixel (1,1) starts at
// (1*2+1)*3 = 9.
std::string Pixel(const TRgbImage& image, int x, int y) {
  const std::uint8_t* p = image.Pixels.data() + (static_cast<size_t>(y) * image.Width + x) * 3;
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", p[0], p[1], p[2]);
  return text;
}

// The colour tables pad the two entries of palette2 to the full table for the depth: 8 bytes for 1
// bit, 8+56 = 64 bytes (16 entries) for 4 bits and 8+1016 = 1024 bytes (256 entries) for 8 bits.
// Each row is padded to 4 bytes, so a 2x2 image carries 8 bytes of pixels.
TEST(PngTest, DecodesEveryDepthOfDeviceIndependentBitmaps) {
  std::string palette2 = std::string("\x00\x00\xff\x00", 4) + std::string("\xff\x00\x00\x00", 4);  // red, blue
  struct {
    const char* What;
    std::string Dib;
    std::string TopLeft, TopRight, BottomLeft;
  } cases[] = {
      {"24 bits, bottom-up", SmallDib(), "ff0000", "00ff00", "0000ff"},
      {"24 bits, top-down", Dib(2, -2, 24, std::string("\x00\x00\xff\x00\xff\x00\x00\x00\xff\x00\x00\xff\xff\xff\x00\x00", 16)),
       "ff0000", "00ff00", "0000ff"},
      {"1 bit with a colour table", Dib(2, 2, 1, palette2 + std::string("\x80\0\0\0\x40\0\0\0", 8)), "ff0000",
       "0000ff", "0000ff"},
      {"4 bits", Dib(2, 2, 4, palette2 + std::string(56, '\0') + std::string("\x10\0\0\0\x01\0\0\0", 8)), "ff0000",
       "0000ff", "0000ff"},
      {"8 bits", Dib(2, 2, 8, palette2 + std::string(1016, '\0') + std::string("\x00\x01\0\0\x01\x00\0\0", 8)),
       "0000ff", "ff0000", "ff0000"},
      {"16 bits, 5-5-5", Dib(1, 1, 16, std::string("\x00\x7c\0\0", 4)), "ff0000", "", ""},
      {"32 bits", Dib(1, 1, 32, std::string("\x10\x20\x30\x00", 4)), "302010", "", ""},
      {"32 bits with masks", Dib(1, 1, 32, Le32(0xff) + Le32(0xff00) + Le32(0xff0000) + std::string("\x10\x20\x30\x00", 4), 3),
       "102030", "", ""},
      {"a whole .bmp file", "BM" + Le32(14 + 40 + 16) + Le32(0) + Le32(54) + SmallDib(), "ff0000", "00ff00", "0000ff"},
  };
  // A one-pixel case leaves TopRight and BottomLeft empty, and the width check below keeps them
  // unread.
  for (const auto& c : cases) {
    TRgbImage image;
    std::string error;
    ASSERT_TRUE(compiler::DecodeDib(c.Dib, image, error)) << c.What << ": " << error;
    EXPECT_EQ(Pixel(image, 0, 0), c.TopLeft) << c.What;
    if (image.Width > 1) {
      EXPECT_EQ(Pixel(image, 1, 0), c.TopRight) << c.What;
      EXPECT_EQ(Pixel(image, 0, 1), c.BottomLeft) << c.What;
    }
  }
}

// Each failure must name its reason as a substring of the error. For example, 2x2 at 24 bits needs
// rows of 6 bytes padded to 8, so two rows need 16 bytes and 15 fall short. An 8-bit table needs
// 1024 bytes, more than the 100 given.
TEST(PngTest, RefusesBrokenAndHugeBitmapsWithAReason) {
  struct {
    std::string Dib, Reason;
  } cases[] = {
      {"", "cut short"},
      {Le32(99) + std::string(60, '\0'), "not a bitmap"},
      {Dib(2, 2, 24, std::string(15, '\0')), "cut short (15 of 16 bytes)"},
      {Dib(100000, 100000, 24, ""), "too large"},
      {Dib(-5, 2, 24, ""), "without size"},
      {Dib(2, 2, 7, ""), "7 bits per pixel"},
      {Dib(2, 2, 8, "", 1), "compressed"},
      {Dib(2, 2, 8, std::string(100, '\0')), "colour table is cut short"},
  };
  for (const auto& c : cases) {
    TRgbImage image;
    std::string error;
    EXPECT_FALSE(compiler::DecodeDib(c.Dib, image, error));
    EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
  }
}

// Puts the high byte first, as PNG stores its integers.
std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// Pictures named by file: web pictures pass with the size their header gives,
// a size past the limit or an unknown kind is refused with a reason.
TEST(PngTest, ReferencedPicturesTakeTheirHeadersSizeWithinTheLimit) {
  // A PNG signature and an IHDR chunk of length 13, whose first two fields, width and height, each
  // case appends.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + Be32(13) + "IHDR";
  const std::string jpegStart("\xff\xd8", 2);
  const std::string app0 = std::string("\xff\xe0\x00\x04", 4) + "xy";
  // In the JPEG case the APP0 segment comes first, so the reader must skip it by its length before
  // it meets this frame header.
  const std::string sof0 = std::string("\xff\xc0\x00\x11\x08\x00\x05\x00\x07", 9) + std::string(12, '\0');
  struct {
    const char* Name;
    std::string Data, Extension;
    int Width, Height;
    std::string Reason;
  } cases[] = {
      {"PNG", png + Be32(640) + Be32(480) + std::string(9, '\0'), "png", 640, 480, ""},
      {"JPEG after an APP0 segment", jpegStart + app0 + sof0, "jpg", 7, 5, ""},
      {"GIF", std::string("GIF89a\x04\x00\x06\x00", 10) + std::string(6, '\0'), "gif", 4, 6, ""},
      {"BMP file", "BM" + std::string(12, '\0') + Dib(1, 1, 24, std::string(4, '\0')), "png", 1, 1, ""},
      {"PNG claiming a million squared", png + Be32(1000000) + Be32(1000000) + std::string(9, '\0'), "", 0, 0,
       "picture of 1000000 x 1000000 pixels is too large"},
      {"PNG without size", png + Be32(0) + Be32(5) + std::string(9, '\0'), "", 0, 0, "without size"},
      {"PNG cut in its header", png.substr(0, 14), "", 0, 0, "PNG picture without its header"},
      {"JPEG whose scan comes first", jpegStart + std::string("\xff\xda\x00\x02", 4), "", 0, 0, "without a frame"},
      {"JPEG with a segment running off the end", jpegStart + std::string("\xff\xe0\xff\xff", 4), "", 0, 0,
       "without a frame"},
      {"script", "<script>alert(1)</script>", "", 0, 0, "no PNG, JPEG, GIF or BMP"},
  };
  // Every case is a file reference, and ToWebPicture must succeed exactly when no reason is
  // expected.
  for (const auto& c : cases) {
    compiler::TPicture picture;
    picture.Format = compiler::TPicture::TFormat::FileReference;
    compiler::TWebPicture web;
    std::string error;
    const bool made = compiler::ToWebPicture(picture, c.Data, web, error);
    EXPECT_EQ(made, c.Reason.empty()) << c.Name << ": " << error;
    if (made) {
      EXPECT_EQ(web.Extension, c.Extension) << c.Name;
      EXPECT_EQ(web.Width, c.Width) << c.Name;
      EXPECT_EQ(web.Height, c.Height) << c.Name;
    } else {
      EXPECT_NE(error.find(c.Reason), std::string::npos) << c.Name << ": " << error;
    }
  }
}

TEST(PngTest, DeviceDependentBitmapsReadRowsFromTheTop) {
  // 32 bits per pixel, as the class picture of older topic files: B, G, R, unused.
  std::string bits = std::string("\x00\x00\xff\x00\x00\xff\x00\x00", 8) + std::string("\xff\x00\x00\x00\xff\xff\xff\x00", 8);
  TRgbImage image;
  std::string error;
  // Two rows of two 32-bit pixels fill the 16 bytes given. Unlike a bottom-up DIB, the first row
  // in memory is the top one.
  ASSERT_TRUE(compiler::DecodeDdb(bits, 2, 2, 32, 8, image, error)) << error;
  EXPECT_EQ(Pixel(image, 0, 0), "ff0000");
  EXPECT_EQ(Pixel(image, 1, 0), "00ff00");
  EXPECT_EQ(Pixel(image, 0, 1), "0000ff");
  // Three rows of 8 bytes need 24 bytes, more than the 16 supplied, so the call is refused.
  EXPECT_FALSE(compiler::DecodeDdb(bits, 2, 3, 32, 8, image, error));
}

TEST(PngTest, EncodedPngReadsBackToTheSamePixels) {
  TRgbImage image;
  std::string error;
  ASSERT_TRUE(compiler::DecodeDib(SmallDib(), image, error));
  std::string png = compiler::EncodePng(image);
  png_image read{};
  read.version = PNG_IMAGE_VERSION;
  // Asking for PNG_FORMAT_RGB gives 3 bytes per pixel with no padding, the same layout as
  // TRgbImage, so the two buffers can be compared whole.
  ASSERT_TRUE(png_image_begin_read_from_memory(&read, png.data(), png.size()));
  read.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(read));
  ASSERT_TRUE(png_image_finish_read(&read, nullptr, pixels.data(), 0, nullptr));
  EXPECT_EQ(read.width, 2u);
  EXPECT_EQ(read.height, 2u);
  EXPECT_EQ(pixels, image.Pixels);

  // PNG and JPEG pass through unchanged whatever the model says they are.
  compiler::TPicture picture;
  compiler::TWebPicture web;
  // The picture is left default-constructed, yet the PNG bytes are returned unchanged.
  ASSERT_TRUE(compiler::ToWebPicture(picture, png, web, error));
  EXPECT_EQ(web.Bytes, png);
  // The frame header follows the start marker directly here, and the result must keep these exact
  // bytes and report the extension "jpg".
  const std::string jpeg = std::string("\xff\xd8\xff\xc0\x00\x11\x08\x00\x02\x00\x03", 11) + std::string(12, '\0');
  ASSERT_TRUE(compiler::ToWebPicture(picture, jpeg, web, error)) << error;
  EXPECT_EQ(web.Bytes, jpeg);
  EXPECT_EQ(web.Extension, "jpg");
}

}  // namespace
}  // namespace qm::test
