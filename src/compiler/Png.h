#pragma once
// The one picture decoder of the help, for the site and the preview alike:
// Windows bitmaps (device dependent or independent) are decoded to pixels
// (and become PNG through libpng for a browser); PNG, JPEG and GIF pass as
// they are, with the size their header gives. One size cap for all.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/HelpModel.h"

namespace qm::compiler {

// Pictures larger than this many pixels are left out: a corrupt header must
// not make the converter allocate gigabytes.
inline constexpr std::uint64_t kMaxPicturePixels = 16u * 1024 * 1024;
// The largest picture file a {bmc name} reference reads.
inline constexpr std::uint64_t kMaxPictureFileBytes = 64u << 20;

struct TRgbImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;  // R, G, B per pixel, rows from the top
};

struct TWebPicture {
  std::string Bytes;
  std::string Extension;  // "png", "jpg" or "gif"
  int Width = 0;
  int Height = 0;
};

// A device-independent bitmap (BITMAPINFOHEADER or BITMAPCOREHEADER, then
// the colour table and the bits), or a whole .bmp file. Error: false with
// Error set to the reason.
bool DecodeDib(std::string_view dib, TRgbImage& image, std::string& error);

// The bits of a device-dependent bitmap (\wbitmap): rows from the top,
// BytesPerLine each.
bool DecodeDdb(std::string_view bits, int width, int height, int bitsPerPixel, int bytesPerLine, TRgbImage& image,
               std::string& error);

std::string EncodePng(const TRgbImage& image);

// Any picture of the model (bytes in Picture.Data, or the bytes of the file
// a reference names), its size checked: a web picture's bytes as they are
// (Web, a view into Data) or a bitmap's pixels (Image). Error: false with
// Error set.
struct TDecodedPicture {
  std::string_view Web;   // PNG, JPEG or GIF bytes; empty for a bitmap
  std::string Extension;  // of Web: "png", "jpg" or "gif"
  TRgbImage Image;        // a bitmap's pixels
  int Width = 0;
  int Height = 0;
};
bool DecodePicture(const TPicture& picture, std::string_view data, TDecodedPicture& out, std::string& error);

// The same as a picture for the web. Error: false with Error set.
bool ToWebPicture(const TPicture& picture, std::string_view data, TWebPicture& out, std::string& error);

}  // namespace qm::compiler
