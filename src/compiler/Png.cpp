#include "compiler/Png.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstring>

namespace qm::compiler {
namespace {

std::uint32_t U16(std::string_view d, size_t at) {
  return static_cast<std::uint8_t>(d[at]) | static_cast<std::uint8_t>(d[at + 1]) << 8;
}
std::uint32_t U32(std::string_view d, size_t at) { return U16(d, at) | U16(d, at + 2) << 16; }

bool SizeAllowed(std::int64_t width, std::int64_t height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "picture without size";
    return false;
  }
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPicturePixels ||
      width > 65535 || height > 65535) {
    error = "picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is too large";
    return false;
  }
  return true;
}

// Scales the bits a mask selects to 0..255.
std::uint8_t Channel(std::uint32_t value, std::uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  std::uint32_t max = mask >> shift;
  return static_cast<std::uint8_t>(((value & mask) >> shift) * 255u / max);
}

// The 16 colours a 4-bit device bitmap means without a colour table.
constexpr std::uint8_t kVga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                      {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                      {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                      {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

struct TFormat {
  int Bits = 0;
  std::vector<std::array<std::uint8_t, 3>> Palette;
  std::uint32_t Masks[3] = {0, 0, 0};  // red, green, blue; all zero = the plain layout
};

// Turns rows of packed pixels into RGB.
bool Unpack(std::string_view bits, size_t stride, bool topDown, const TFormat& format, TRgbImage& image,
            std::string& error) {
  const std::uint64_t need = static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(image.Height);
  if (bits.size() < need) {
    error = "picture data is cut short (" + std::to_string(bits.size()) + " of " + std::to_string(need) + " bytes)";
    return false;
  }
  image.Pixels.resize(static_cast<size_t>(image.Width) * image.Height * 3);
  std::uint8_t* out = image.Pixels.data();
  for (int y = 0; y < image.Height; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint8_t*>(bits.data()) + stride * static_cast<size_t>(topDown ? y : image.Height - 1 - y);
    for (int x = 0; x < image.Width; ++x, out += 3) {
      std::uint32_t index = 0;
      switch (format.Bits) {
        case 1: index = (row[x >> 3] >> (7 - (x & 7))) & 1; break;
        case 4: index = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15; break;
        case 8: index = row[x]; break;
        case 16: {
          std::uint32_t v = row[2 * x] | row[2 * x + 1] << 8;
          if (format.Masks[0] | format.Masks[1] | format.Masks[2]) {
            out[0] = Channel(v, format.Masks[0]);
            out[1] = Channel(v, format.Masks[1]);
            out[2] = Channel(v, format.Masks[2]);
          } else {
            out[0] = Channel(v, 0x7c00);
            out[1] = Channel(v, 0x03e0);
            out[2] = Channel(v, 0x001f);
          }
          continue;
        }
        case 24:
          out[0] = row[3 * x + 2];
          out[1] = row[3 * x + 1];
          out[2] = row[3 * x];
          continue;
        case 32: {
          const std::uint8_t* p = row + 4 * x;
          if (format.Masks[0] | format.Masks[1] | format.Masks[2]) {
            std::uint32_t v = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
            out[0] = Channel(v, format.Masks[0]);
            out[1] = Channel(v, format.Masks[1]);
            out[2] = Channel(v, format.Masks[2]);
          } else {
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
          }
          continue;
        }
      }
      // A colour index past the table is shown black rather than refused.
      if (index < format.Palette.size()) std::memcpy(out, format.Palette[index].data(), 3);
      else out[0] = out[1] = out[2] = 0;
    }
  }
  return true;
}

bool KnownDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

}  // namespace

bool DecodeDib(std::string_view dib, TRgbImage& image, std::string& error) {
  size_t bitsOffset = 0;  // from the start of the header; 0 = right after the colour table
  if (dib.size() >= 14 && dib[0] == 'B' && dib[1] == 'M') {
    std::uint32_t offBits = U32(dib, 10);
    dib.remove_prefix(14);
    if (offBits > 14 && offBits - 14 <= dib.size()) bitsOffset = offBits - 14;
  }
  if (dib.size() < 12) {
    error = "bitmap header is cut short";
    return false;
  }
  std::uint32_t headerSize = U32(dib, 0);
  TFormat format;
  std::int64_t width = 0, height = 0;
  std::uint32_t compression = 0, colours = 0;
  size_t entrySize = 4;
  if (headerSize == 12) {
    width = U16(dib, 4);
    height = static_cast<std::int16_t>(U16(dib, 6));
    format.Bits = static_cast<int>(U16(dib, 10));
    entrySize = 3;
  } else if (headerSize >= 40 && headerSize <= dib.size()) {
    width = static_cast<std::int32_t>(U32(dib, 4));
    height = static_cast<std::int32_t>(U32(dib, 8));
    format.Bits = static_cast<int>(U16(dib, 14));
    compression = U32(dib, 16);
    colours = U32(dib, 32);
  } else {
    error = "not a bitmap (header of " + std::to_string(headerSize) + " bytes)";
    return false;
  }
  bool topDown = height < 0;
  if (topDown) height = -height;
  if (!KnownDepth(format.Bits)) {
    error = "bitmap of " + std::to_string(format.Bits) + " bits per pixel";
    return false;
  }
  if (compression != 0 && compression != 3) {
    error = "compressed bitmap (kind " + std::to_string(compression) + ") is not supported";
    return false;
  }
  if (!SizeAllowed(width, height, error)) return false;
  size_t at = headerSize;
  if (compression == 3) {
    if (headerSize == 40) {
      if (dib.size() < at + 12) {
        error = "bitmap header is cut short";
        return false;
      }
      at += 12;
    }
    if (dib.size() < 52) {
      error = "bitmap header is cut short";
      return false;
    }
    for (int i = 0; i < 3; ++i) format.Masks[i] = U32(dib, 40 + 4 * i);
  }
  if (format.Bits <= 8) {
    size_t count = colours && colours <= (1u << format.Bits) ? colours : (1u << format.Bits);
    if (dib.size() < at + count * entrySize) {
      error = "bitmap colour table is cut short";
      return false;
    }
    for (size_t i = 0; i < count; ++i, at += entrySize)
      format.Palette.push_back({static_cast<std::uint8_t>(dib[at + 2]), static_cast<std::uint8_t>(dib[at + 1]),
                                static_cast<std::uint8_t>(dib[at])});
  }
  if (bitsOffset >= at) at = bitsOffset;
  image.Width = static_cast<int>(width);
  image.Height = static_cast<int>(height);
  size_t stride = ((static_cast<size_t>(width) * format.Bits + 31) / 32) * 4;
  return Unpack(dib.substr(at), stride, topDown, format, image, error);
}

bool DecodeDdb(std::string_view bits, int width, int height, int bitsPerPixel, int bytesPerLine, TRgbImage& image,
               std::string& error) {
  if (!KnownDepth(bitsPerPixel)) {
    error = "bitmap of " + std::to_string(bitsPerPixel) + " bits per pixel";
    return false;
  }
  if (!SizeAllowed(width, height, error)) return false;
  size_t minimum = (static_cast<size_t>(width) * bitsPerPixel + 15) / 16 * 2;
  size_t stride = bytesPerLine > 0 && static_cast<size_t>(bytesPerLine) >= (static_cast<size_t>(width) * bitsPerPixel + 7) / 8
                      ? static_cast<size_t>(bytesPerLine)
                      : minimum;
  TFormat format;
  format.Bits = bitsPerPixel;
  if (bitsPerPixel == 1) format.Palette = {{0, 0, 0}, {255, 255, 255}};
  if (bitsPerPixel == 4 || bitsPerPixel == 8) {
    for (const auto& c : kVga) format.Palette.push_back({c[0], c[1], c[2]});
  }
  image.Width = width;
  image.Height = height;
  return Unpack(bits, stride, true, format, image, error);
}

std::string EncodePng(const TRgbImage& image) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return out;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  png_set_write_fn(png, &out, AppendToString, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width), static_cast<png_uint_32>(image.Height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.Height; ++y)
    png_write_row(png, const_cast<png_bytep>(image.Pixels.data() + static_cast<size_t>(y) * image.Width * 3));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

namespace {

std::uint32_t Big16(std::string_view d, size_t at) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(d[at])) << 8 | static_cast<std::uint8_t>(d[at + 1]);
}
std::uint32_t Big32(std::string_view d, size_t at) { return Big16(d, at) << 16 | Big16(d, at + 2); }

// The size a JPEG's frame header (SOFn) gives; false when none is found
// before the scan data.
bool JpegSize(std::string_view d, std::int64_t& width, std::int64_t& height) {
  size_t at = 2;
  while (at + 4 <= d.size()) {
    if (static_cast<std::uint8_t>(d[at]) != 0xff) return false;
    const std::uint8_t marker = static_cast<std::uint8_t>(d[at + 1]);
    if (marker == 0xff) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {  // no length
      at += 2;
      continue;
    }
    if (marker == 0xd9 || marker == 0xda) return false;  // the end, or the scan, before any frame
    const size_t length = Big16(d, at + 2);
    const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (frame) {
      if (length < 7 || at + 9 > d.size()) return false;
      height = Big16(d, at + 5);
      width = Big16(d, at + 7);
      return true;
    }
    if (length < 2) return false;
    at += 2 + length;
  }
  return false;
}

}  // namespace

bool DecodePicture(const TPicture& picture, std::string_view data, TDecodedPicture& out, std::string& error) {
  static const char kPngSignature[] = "\x89PNG\r\n\x1a\n";
  const bool png = data.size() >= 8 && std::memcmp(data.data(), kPngSignature, 8) == 0;
  const bool jpeg = data.size() >= 3 && data.substr(0, 3) == "\xff\xd8\xff";
  const bool gif = data.size() >= 10 && (data.substr(0, 6) == "GIF87a" || data.substr(0, 6) == "GIF89a");
  if (data.empty()) {
    error = "picture without data";
    return false;
  }
  // Web pictures pass as they are, with the size their header gives, which
  // must be sane; a reference names a file of any kind, whatever its extension.
  if (png || jpeg || gif) {
    std::int64_t width = 0, height = 0;
    if (png) {
      if (data.size() < 24 || data.substr(12, 4) != "IHDR") {
        error = "PNG picture without its header";
        return false;
      }
      width = Big32(data, 16);
      height = Big32(data, 20);
    } else if (gif) {
      width = U16(data, 6);
      height = U16(data, 8);
    } else if (!JpegSize(data, width, height)) {
      error = "JPEG picture without a frame header";
      return false;
    }
    if (!SizeAllowed(width, height, error)) return false;
    out.Web = data;
    out.Extension = png ? "png" : gif ? "gif" : "jpg";
    out.Width = static_cast<int>(width);
    out.Height = static_cast<int>(height);
    return true;
  }
  if (picture.Format == TPicture::TFormat::FileReference && data.substr(0, 2) != "BM") {
    error = "picture file is no PNG, JPEG, GIF or BMP picture";
    return false;
  }
  const bool decoded = picture.Format == TPicture::TFormat::WindowsBitmap
                           ? DecodeDdb(data, picture.Width, picture.Height, picture.BitsPerPixel,
                                       picture.BytesPerLine, out.Image, error)
                           : DecodeDib(data, out.Image, error);
  if (!decoded) return false;
  out.Web = {};
  out.Width = out.Image.Width;
  out.Height = out.Image.Height;
  return true;
}

bool ToWebPicture(const TPicture& picture, std::string_view data, TWebPicture& out, std::string& error) {
  TDecodedPicture decoded;
  if (!DecodePicture(picture, data, decoded, error)) return false;
  if (!decoded.Web.empty()) {
    out.Bytes = std::string(decoded.Web);
    out.Extension = decoded.Extension;
  } else {
    out.Bytes = EncodePng(decoded.Image);
    if (out.Bytes.empty()) {
      error = "picture could not be encoded";
      return false;
    }
    out.Extension = "png";
  }
  out.Width = decoded.Width;
  out.Height = decoded.Height;
  return true;
}

}  // namespace qm::compiler
