// PNG and sound headers and structure, read byte by byte so that the engine core needs no image or
// audio library.
#include "engine/scenefile/AssetHeaders.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace askisi {
namespace {

// Checks PNG, WAV and Ogg data for a readable header or, more deeply, for intact structure,
// without decoding pixels or samples. Each check returns an empty text on success and otherwise
// the reason for refusal, and callers pass that reason up unchanged. The public functions open a
// file or wrap bytes in a stream, then share the stream versions in the unnamed namespace. Those
// read forward from the current position, so the stream must stand at the start of the data, and a
// second pass has to rewind first.
const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Each byte is widened before its shift, so a high top byte does not land in the sign bit of an
// int. The bytes 00 00 01 00 give 256 here and 65536 in LittleEndian32.
uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint32_t LittleEndian32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t LittleEndian16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// A short read returns false and leaves the stream in a failed state. A count of 0 succeeds, which
// an Ogg page without segments relies on.
bool ReadExactly(std::istream& in, unsigned char* buf, size_t n) {
  in.read(reinterpret_cast<char*>(buf), static_cast<std::streamsize>(n));
  return static_cast<size_t>(in.gcount()) == n;
}

// The bytes from the read position to the end of the file.
uint64_t BytesLeft(std::istream& in) {
  // Measures by seeking to the end and back, so the read position is kept. A failed stream reports
  // -1 here and gives 0.
  std::streamoff at = in.tellg();
  in.seekg(0, std::ios::end);
  std::streamoff end = in.tellg();
  in.seekg(at, std::ios::beg);
  return at >= 0 && end >= at ? static_cast<uint64_t>(end - at) : 0;
}

// The CRC of PNG chunks (reflected, polynomial 0xEDB88320) and of Ogg pages (polynomial 0x04C11DB7,
// not reflected, no final inversion).
struct CrcTables {
  // Each entry is the effect of one byte value after eight bit steps, so the CRC loops advance a
  // byte at a time.
  std::array<uint32_t, 256> png{}, ogg{};
  CrcTables() {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k)
        c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      png[n] = c;
      // This CRC runs from the top bit down, so the byte starts in the highest eight bits and
      // shifts left, the mirror of the PNG table.
      uint32_t r = n << 24;
      for (int k = 0; k < 8; ++k)
        r = r & 0x80000000u ? (r << 1) ^ 0x04C11DB7u : r << 1;
      ogg[n] = r;
    }
  }
};
const CrcTables& Crc() {
  // Built on first use and then shared by both CRC functions.
  static const CrcTables t;
  return t;
}
// Takes and returns the running value, so a long chunk can be fed in parts. The caller starts with
// all bits set and inverts the result at the end.
uint32_t PngCrc(uint32_t crc, const unsigned char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    crc = Crc().png[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}
uint32_t OggCrc(uint32_t crc, const unsigned char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    crc = (crc << 8) ^ Crc().ogg[((crc >> 24) ^ p[i]) & 0xFF];
  return crc;
}

// The fmt and data chunks of a WAV, read after "RIFF....WAVE".
std::string ReadWavChunks(std::istream& in, float& lengthSeconds) {
  uint32_t byteRate = 0, dataSize = 0;
  bool haveFmt = false, haveData = false;
  // Chunks follow in any order: id (4), size (4, little endian), data padded to an even size.
  for (int guard = 0; guard < 256 && !(haveFmt && haveData); ++guard) {
    unsigned char c[8];
    // The end of the file just stops the walk; the test after the loop decides whether enough was
    // found.
    if (!ReadExactly(in, c, 8)) break;
    uint32_t size = LittleEndian32(c + 4);
    if (std::memcmp(c, "fmt ", 4) == 0) {
      unsigned char f[16];
      // The fields used lie in the first 16 bytes: channels at 2, sample rate at 4, byte rate at
      // 8, block size at 12.
      if (size < 16 || !ReadExactly(in, f, 16)) return "not a WAV file: bad fmt chunk";
      uint16_t channels = LittleEndian16(f + 2), blockAlign = LittleEndian16(f + 12);
      uint32_t sampleRate = LittleEndian32(f + 4);
      byteRate = LittleEndian32(f + 8);
      if (channels == 0) return "a WAV file with no channels";
      if (sampleRate == 0) return "a WAV file with a sample rate of 0";
      if (blockAlign == 0) return "a WAV file with a block size of 0";
      haveFmt = true;
      // These bytes are already consumed, so the skip below must cover just the rest: an 18-byte
      // chunk leaves 2.
      size -= 16;
    } else if (std::memcmp(c, "data", 4) == 0) {
      // Compared before skipping, because seeking past the end of a file can succeed and would
      // hide a truncated chunk.
      uint64_t left = BytesLeft(in);
      if (size > left)
        return "the WAV data chunk claims " + std::to_string(size) + " bytes, the file holds " +
               std::to_string(left);
      dataSize = size;
      haveData = true;
      // With both chunks known nothing more is needed. If data came first, the walk skips over it
      // and goes on looking for fmt.
      if (haveFmt) break;
    }
    // An odd chunk has one padding byte: size 5 skips 6. The sum is made in the wider offset type,
    // so a size near the 32-bit limit does not wrap.
    in.seekg(static_cast<std::streamoff>(size) + (size & 1u), std::ios::cur);
    if (!in) break;
  }
  if (!haveFmt || !haveData) return "not a WAV file: no fmt or data chunk";
  // 176400 bytes at 88200 bytes per second last 2 seconds. A byte rate of 0 leaves the length at
  // the 0 set by ReadSoundHeader.
  if (byteRate > 0) lengthSeconds = static_cast<float>(static_cast<double>(dataSize) / byteRate);
  return "";
}

std::string CheckOggPages(std::istream& in) {
  // The caller has already read the first bytes, and the walk must begin at the first page.
  in.seekg(0, std::ios::beg);
  std::vector<unsigned char> page;
  bool ended = false;
  for (size_t n = 0;; ++n) {
    unsigned char h[27];
    in.read(reinterpret_cast<char*>(h), 27);
    std::streamsize got = in.gcount();
    // No bytes at all means the file ended on a page boundary; a partial header is an error
    // instead.
    if (got == 0) break;
    std::string at = "Ogg page " + std::to_string(n);
    if (got != 27 || std::memcmp(h, "OggS", 4) != 0) return at + ": not an Ogg page (garbage or cut short)";
    if (ended) return at + ": data after the end of the stream";
    if (h[4] != 0) return at + ": unknown Ogg version";
    unsigned char segments[255];
    if (!ReadExactly(in, segments, h[26])) return at + ": cut short";
    // The last header byte counts the segments and the table gives their sizes, so a body is at
    // most 255 * 255 = 65025 bytes and the buffer stays small.
    size_t body = 0;
    for (int i = 0; i < h[26]; ++i)
      body += segments[i];
    // The checksum covers header, segment table and body together, so the page is put back
    // together in one buffer.
    page.assign(h, h + 27);
    page.insert(page.end(), segments, segments + h[26]);
    size_t headerSize = page.size();
    page.resize(headerSize + body);
    if (!ReadExactly(in, page.data() + headerSize, body)) return at + ": cut short";
    uint32_t stored = LittleEndian32(h + 22);
    // The checksum was computed with its own field as zero, so the stored value is taken out first
    // and the field cleared before comparing.
    std::memset(page.data() + 22, 0, 4);
    if (OggCrc(0, page.data(), page.size()) != stored)
      return at + ": its checksum does not match (corrupted)";
    if (n == 0 && (body < 7 || std::memcmp(page.data() + headerSize, "\x01vorbis", 7) != 0))
      return "the Ogg stream does not start with a Vorbis header";
    // This flag marks the last page. A file without it is reported as cut short, and any page
    // after it is refused above.
    if (h[5] & 0x04) ended = true;
  }
  if (!ended) return "the Ogg stream is cut short (no last page)";
  return "";
}

}  // namespace

std::string PngSizeOf(const unsigned char* data, size_t size, int& width, int& height) {
  // Signature (8 bytes), then the IHDR chunk: length (4), type (4), width (4), height (4).
  if (size < 24 || std::memcmp(data, kPngSignature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
    return "not a PNG file";
  uint32_t w = BigEndian32(data + 16), h = BigEndian32(data + 20);
  // The format allows sizes up to 2^31 - 1; zero is invalid.
  if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return "not a PNG file: invalid size";
  // The limit checked above is the largest int, so neither cast can overflow.
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return "";
}

std::string PictureSizeProblem(long long width, long long height) {
  // The sides are tested before the product, which keeps the multiplication small. 8192 x 2048 is
  // exactly the 16777216 pixels allowed; 8192 x 2049 is refused although both sides fit.
  if (width <= kMaxPictureSide && height <= kMaxPictureSide && width * height <= kMaxPicturePixels) return "";
  return std::to_string(width) + " x " + std::to_string(height) +
         " pixels is larger than a picture may be (" + std::to_string(kMaxPictureSide) + " on a side, " +
         std::to_string(kMaxPicturePixels) + " pixels in all)";
}

std::string ReadPngSize(const std::filesystem::path& file, int& width, int& height) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot open it";
  std::array<unsigned char, 24> h{};
  // A file shorter than 24 bytes needs no test here: the count actually read is passed on and
  // PngSizeOf refuses it.
  in.read(reinterpret_cast<char*>(h.data()), static_cast<std::streamsize>(h.size()));
  return PngSizeOf(h.data(), static_cast<size_t>(in.gcount()), width, height);
}

namespace {

std::string ReadSoundHeader(std::istream& in, float& lengthSeconds) {
  unsigned char h[12] = {};
  if (!ReadExactly(in, h, 4)) return "not a WAV or OGG file";
  lengthSeconds = 0;
  // For Ogg the marker alone is accepted and the length stays 0; CheckSoundStructure walks the
  // pages.
  if (std::memcmp(h, "OggS", 4) == 0) return "";
  if (std::memcmp(h, "RIFF", 4) != 0 || !ReadExactly(in, h + 4, 8) || std::memcmp(h + 8, "WAVE", 4) != 0)
    return "not a WAV or OGG file";
  return ReadWavChunks(in, lengthSeconds);
}

std::string CheckPngStructure(std::istream& in) {
  unsigned char signature[8];
  if (!ReadExactly(in, signature, 8) || std::memcmp(signature, kPngSignature, 8) != 0)
    return "not a PNG file";
  bool haveData = false;
  // Chunks pass through this fixed buffer in parts, so a large claimed length does not cause a
  // large allocation.
  std::vector<unsigned char> buffer(64 * 1024);
  for (size_t n = 0;; ++n) {
    unsigned char c[8];
    if (!ReadExactly(in, c, 8)) return "the PNG file is cut short (no IEND chunk)";
    uint32_t length = BigEndian32(c);
    std::string type(reinterpret_cast<const char*>(c + 4), 4);
    std::string at = "PNG chunk " + std::to_string(n);
    if (length > 0x7FFFFFFFu) return at + ": invalid length";
    // With the length fixed at 13, the loop below runs once for this chunk and the buffer holds
    // all of it.
    if (n == 0 && (type != "IHDR" || length != 13)) return "the PNG file does not start with its IHDR chunk";
    if (length > BytesLeft(in)) return at + " (" + type + "): cut short";
    // The CRC covers the chunk's type and data but not its length, so it starts with the four type
    // bytes.
    uint32_t crc = PngCrc(0xFFFFFFFFu, c + 4, 4);
    for (uint32_t left = length; left > 0;) {
      size_t part = std::min<size_t>(left, buffer.size());
      if (!ReadExactly(in, buffer.data(), part)) return at + " (" + type + "): cut short";
      if (n == 0) {
        int w = 0, h = 0;
        // Rebuilds the 24 bytes PngSizeOf expects: 8 of signature, 8 of chunk header, then width
        // and height. An oversized picture is thus refused before the rest of the file is read.
        std::vector<unsigned char> head(kPngSignature, kPngSignature + 8);
        head.insert(head.end(), c, c + 8);
        head.insert(head.end(), buffer.begin(), buffer.begin() + 8);
        if (std::string why = PngSizeOf(head.data(), head.size(), w, h); !why.empty()) return why;
        if (std::string why = PictureSizeProblem(w, h); !why.empty()) return why;
      }
      crc = PngCrc(crc, buffer.data(), part);
      left -= static_cast<uint32_t>(part);
    }
    unsigned char stored[4];
    if (!ReadExactly(in, stored, 4)) return at + " (" + type + "): cut short";
    if ((crc ^ 0xFFFFFFFFu) != BigEndian32(stored))
      return at + " (" + type + "): its checksum does not match (corrupted)";
    if (type == "IDAT") haveData = true;
    // The walk ends at IEND, so bytes after that chunk are not read.
    if (type == "IEND") return haveData ? "" : "the PNG file has no image data (IDAT)";
  }
}

std::string CheckSoundStructure(std::istream& in) {
  float length = 0;
  if (std::string why = ReadSoundHeader(in, length); !why.empty()) return why;
  // Reading the header may have run into the end and left the stream failed, in which case the
  // seek would do nothing without this.
  in.clear();
  in.seekg(0, std::ios::beg);
  unsigned char h[4] = {};
  // A WAV had its chunks checked by ReadSoundHeader above, so just Ogg data needs a second walk.
  if (ReadExactly(in, h, 4) && std::memcmp(h, "OggS", 4) == 0) return CheckOggPages(in);
  return "";
}

}  // namespace

std::string ReadSoundHeader(const std::filesystem::path& file, float& lengthSeconds) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot open it";
  return ReadSoundHeader(in, lengthSeconds);
}

std::string CheckPngStructure(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot open it";
  return CheckPngStructure(in);
}

std::string CheckSoundStructure(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot open it";
  return CheckSoundStructure(in);
}

std::string CheckPngBytes(std::string_view bytes) {
  // The stream holds its own copy of the bytes, so the view need only stay valid during this call.
  std::istringstream in{std::string(bytes)};
  return CheckPngStructure(in);
}

std::string CheckSoundBytes(std::string_view bytes) {
  std::istringstream in{std::string(bytes)};
  return CheckSoundStructure(in);
}

}  // namespace askisi
