/*
 * Turns an image of palette indices into a PNG held in a string, and any bytes into base64 text.
 * libpng hands its output piecewise to a callback that appends to the string, so no file is
 * involved. Failures of libpng come out as std::runtime_error, after its structures are freed. The
 * two functions share no state; the relief drawing chains them to embed its image in the SVG.
 */
#include "view/png_image.h"

#include <png.h>

#include <stdexcept>

namespace view {

namespace {

void Append(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

// Nothing is buffered, but the function must exist: given null, libpng would fall back on its own
// flush, which takes the io pointer for a FILE.
void Flush(png_structp) {}

}  // namespace

// The caller must supply at least width times height indices, since the rows are read without a
// check.
std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& indices,
                      const std::array<std::array<std::uint8_t, 3>, 256>& palette) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) throw std::runtime_error("libpng: no memory");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("libpng: no memory");
  }
  // libpng reports its failures by a long jump back here; nothing between holds resources.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng could not encode the relief");
  }
  png_set_write_fn(png, &bytes, Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = png_color{palette[i][0], palette[i][1], palette[i][2]};
  png_set_PLTE(png, info, colours, 256);
  png_set_compression_level(png, 9);
  // Indices are labels rather than amounts, so differences between neighbours seldom help
  // compression.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (int row = 0; row < height; ++row)
    png_write_row(png, indices.data() + static_cast<std::size_t>(row) * width);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 3 would wrap around for inputs shorter than three
  // bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    // Without the casts to unsigned char, a byte from 0x80 up could be sign-extended and spoil the
    // bits above it.
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                 static_cast<unsigned char>(bytes[i + 1]) << 8 |
                 static_cast<unsigned char>(bytes[i + 2]);
    text += kDigits[v >> 18];
    text += kDigits[v >> 12 & 63];
    text += kDigits[v >> 6 & 63];
    text += kDigits[v & 63];
  }
  // One byte left over fills two digits, the second padded with zero bits: "M" gives "TQ==". Two
  // left over fill three: "Ma" gives "TWE=". Empty input takes neither branch.
  if (i + 1 == bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    text += kDigits[v >> 18];
    text += kDigits[v >> 12 & 63];
    text += "==";
  } else if (i + 2 == bytes.size()) {
    unsigned v =
        static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8;
    text += kDigits[v >> 18];
    text += kDigits[v >> 12 & 63];
    text += kDigits[v >> 6 & 63];
    text += '=';
  }
  return text;
}

}  // namespace view
