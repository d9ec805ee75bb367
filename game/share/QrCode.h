// QR codes of links and results, made by libqrencode: the module matrix, drawn as an SVG for the
// page, as a PNG for the desktop (QrPng.h) and as plain rectangles in the game (QrCodeView).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace askisi {

struct QrMatrix {
  int size = 0;               // modules on a side, without the quiet zone
  int version = 0;            // 1 to 40
  std::vector<uint8_t> dark;  // size × size, row by row: 1 dark, 0 light
  bool Dark(int x, int y) const { return dark[static_cast<size_t>(y) * size + x] != 0; }
};

// Error correction: M keeps a code read through a scratch or a phone screen's glare (15 %).
enum class QrLevel { low, medium, quartile, high };

// The smallest code that holds `text` as bytes (UTF-8 as it is), at most maxVersion; nothing when
// it does not fit.
std::optional<QrMatrix> MakeQrCode(std::string_view text, QrLevel level = QrLevel::medium,
                                   int maxVersion = 40);

// The most bytes a code of `version` holds at `level` in byte mode.
size_t QrByteCapacity(int version, QrLevel level = QrLevel::medium);

// The code as an SVG picture: one path of the dark modules on white, with a quiet zone of four
// modules, `title` (text only, escaped) as its accessible name.
std::string QrSvg(const QrMatrix& code, std::string_view title);

// Dark runs of each row merged with equal runs of the rows below: the rectangles (x, y, w, h in
// modules) that draw the code.
struct QrRect {
  int x, y, w, h;
};
std::vector<QrRect> QrRectangles(const QrMatrix& code);

}  // namespace askisi
