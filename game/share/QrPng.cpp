/*
 * Paints a QrMatrix into an 8-bit grey picture in memory and has libpng encode it to a string. The
 * encoder is called twice with the same pixels, first to learn the size and then to write.
 */
#include "game/share/QrPng.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace askisi {

std::string QrPngBytes(const QrMatrix& code, int pixelsPerModule) {
  // Sizes outside 1 to 64 are brought to the nearer limit. 21 modules at 8 pixels give a side of
  // (21 + 8) * 8 = 232.
  const int quiet = 4, scale = std::clamp(pixelsPerModule, 1, 64);
  const int side = (code.size + 2 * quiet) * scale;
  // All white to begin with, so the quiet zone and the light modules need no painting.
  std::vector<png_byte> pixels(static_cast<size_t>(side) * side, 0xFF);
  for (int my = 0; my < code.size; ++my)
    for (int mx = 0; mx < code.size; ++mx) {
      if (!code.Dark(mx, my)) continue;
      for (int py = (my + quiet) * scale; py < (my + quiet + 1) * scale; ++py)
        std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(py) * side + (mx + quiet) * scale, scale, 0);
    }
  // libpng's simplified interface: no setjmp, the whole picture in one call.
  png_image image;
  std::memset(&image, 0, sizeof image);
  // libpng refuses the structure without this version, so it has to be set after the memset.
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(side);
  image.height = static_cast<png_uint_32>(side);
  image.format = PNG_FORMAT_GRAY;
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(image, size, 0, pixels.data(), side, nullptr))
    throw std::runtime_error(std::string("libpng could not write the QR code: ") + image.message);
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), side, nullptr))
    throw std::runtime_error(std::string("libpng could not write the QR code: ") + image.message);
  // size now holds the bytes really written, which may be fewer than were asked for.
  out.resize(size);
  png_image_free(&image);
  return out;
}

}  // namespace askisi
