#pragma once
// Pictures of a help as files a browser shows: Windows bitmaps (device
// dependent or independent) become PNG through libpng; PNG, JPEG and GIF pass
// as they are, with the size their header gives.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/HelpModel.h"

namespace qm::compiler {

// Pictures larger than this many pixels are left out: a corrupt header must
// not make the converter allocate gigabytes.
inline constexpr std::uint64_t kMaxPicturePixels = 16u * 1024 * 1024;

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
// a reference names) as a picture for the web. Error: false with Error set.
bool ToWebPicture(const TPicture& picture, std::string_view data, TWebPicture& out, std::string& error);

}  // namespace qm::compiler
