/*
 * Turns bytes into a matrix of dark and light modules through libqrencode, and the matrix into an
 * SVG picture. MakeQrCode copies the library's result into a QrMatrix, so nothing of the library's
 * memory outlives the call. QrByteCapacity finds its answer by calling MakeQrCode repeatedly, and
 * QrSvg draws the rectangles QrRectangles merges, which makes for a far shorter path than one
 * square per module.
 */
#include "game/share/QrCode.h"

#include <qrencode.h>

#include <map>
#include <memory>
#include <utility>

#include "engine/core/TextForms.h"

namespace askisi {
namespace {

QRecLevel ToQr(QrLevel level) {
  switch (level) {
    case QrLevel::low:
      return QR_ECLEVEL_L;
    case QrLevel::medium:
      return QR_ECLEVEL_M;
    case QrLevel::quartile:
      return QR_ECLEVEL_Q;
    case QrLevel::high:
      return QR_ECLEVEL_H;
  }
  // Reached only by a value that is none of the enumerators.
  return QR_ECLEVEL_M;
}

}  // namespace

std::optional<QrMatrix> MakeQrCode(std::string_view text, QrLevel level, int maxVersion) {
  // QRcode_encodeData takes bytes with their length, so a NUL or any UTF-8 travels as it is; it
  // picks the smallest version that holds them.
  std::unique_ptr<QRcode, void (*)(QRcode*)> code(
      QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                        ToQr(level)),
      QRcode_free);
  // The library returns null when even version 40 is too small.
  if (!code || code->version > maxVersion) return std::nullopt;
  QrMatrix m;
  m.size = code->width;
  m.version = code->version;
  m.dark.resize(static_cast<size_t>(m.size) * m.size);
  for (size_t i = 0; i < m.dark.size(); ++i)
    m.dark[i] = code->data[i] & 1;
  return m;
}

size_t QrByteCapacity(int version, QrLevel level) {
  // Asked of the library: the longest run of bytes that still fits the version.
  size_t lo = 0, hi = 3000;
  // 3000 is above the 2953 bytes of the largest code at the lowest correction, so the answer lies
  // inside the range.
  const std::string probe(hi, 'x');
  while (lo < hi) {
    // Rounded up so that the range shrinks each time: with lo 4 and hi 5, mid is 5 and either
    // bound closes it. Rounded down, lo = mid would loop for ever.
    const size_t mid = (lo + hi + 1) / 2;
    const auto code = MakeQrCode(std::string_view(probe).substr(0, mid), level, version);
    if (code)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

std::vector<QrRect> QrRectangles(const QrMatrix& code) {
  std::vector<QrRect> done;
  // Runs still open downwards, by their (x, w).
  std::map<std::pair<int, int>, QrRect> open;
  // One pass more than there are rows: in the last, next stays empty, so the runs still open are
  // all written out.
  for (int y = 0; y <= code.size; ++y) {
    std::map<std::pair<int, int>, QrRect> next;
    if (y < code.size) {
      for (int x = 0; x < code.size;) {
        if (!code.Dark(x, y)) {
          ++x;
          continue;
        }
        int w = 1;
        while (x + w < code.size && code.Dark(x + w, y))
          ++w;
        // A run continues the one above only when both start and width agree. Continued runs leave
        // open, so what remains there has ended and goes to done.
        auto it = open.find({x, w});
        if (it != open.end()) {
          QrRect r = it->second;
          ++r.h;
          next.emplace(std::make_pair(x, w), r);
          open.erase(it);
        } else {
          next.emplace(std::make_pair(x, w), QrRect{x, y, w, 1});
        }
        x += w;
      }
    }
    for (auto& [key, r] : open)
      done.push_back(r);
    open = std::move(next);
  }
  return done;
}

std::string QrSvg(const QrMatrix& code, std::string_view title) {
  // A version 1 code has 21 modules, so side is 29. The top edge of its corner pattern, (0, 0, 7,
  // 1), becomes "M4 4h7v1h-7z".
  const int quiet = 4, side = code.size + 2 * quiet;
  std::string path;
  for (const QrRect& r : QrRectangles(code))
    path += "M" + std::to_string(r.x + quiet) + " " + std::to_string(r.y + quiet) + "h" +
            std::to_string(r.w) + "v" + std::to_string(r.h) + "h-" + std::to_string(r.w) + "z";
  const std::string s = std::to_string(side);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + s + " " + s +
         "\" shape-rendering=\"crispEdges\" role=\"img\" aria-label=\"" + XmlText(title) + "\"><title>" +
         XmlText(title) + "</title><rect width=\"" + s + "\" height=\"" + s + "\" fill=\"#fff\"/><path d=\"" +
         path + "\" fill=\"#000\"/></svg>";
}

}  // namespace askisi
