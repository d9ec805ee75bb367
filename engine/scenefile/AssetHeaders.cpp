// PNG and sound headers, read byte by byte so that the engine core needs no image or audio library.
#include "engine/scenefile/AssetHeaders.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace askisi {
namespace {

uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint32_t LittleEndian32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool ReadExactly(std::ifstream& in, unsigned char* buf, size_t n) {
  in.read(reinterpret_cast<char*>(buf), static_cast<std::streamsize>(n));
  return static_cast<size_t>(in.gcount()) == n;
}

}  // namespace

std::string ReadPngSize(const std::filesystem::path& file, int& width, int& height) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot open it";
  // Signature (8 bytes), then the IHDR chunk: length (4), type (4), width (4), height (4).
  std::array<unsigned char, 24> h{};
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!ReadExactly(in, h.data(), h.size()) || std::memcmp(h.data(), signature, 8) != 0 ||
      std::memcmp(h.data() + 12, "IHDR", 4) != 0)
    return "not a PNG file";
  uint32_t w = BigEndian32(h.data() + 16), ht = BigEndian32(h.data() + 20);
  // The format allows sizes up to 2^31 - 1; zero is invalid.
  if (w == 0 || ht == 0 || w > 0x7FFFFFFFu || ht > 0x7FFFFFFFu) return "not a PNG file: invalid size";
  width = static_cast<int>(w);
  height = static_cast<int>(ht);
  return "";
}

std::string ReadSoundHeader(const std::filesystem::path& file, float& lengthSeconds) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot open it";
  unsigned char h[12] = {};
  if (!ReadExactly(in, h, 4)) return "not a WAV or OGG file";
  lengthSeconds = 0;
  if (std::memcmp(h, "OggS", 4) == 0) return "";
  if (std::memcmp(h, "RIFF", 4) != 0 || !ReadExactly(in, h + 4, 8) || std::memcmp(h + 8, "WAVE", 4) != 0)
    return "not a WAV or OGG file";
  // Chunks follow in any order: id (4), size (4, little endian), data padded to an even size.
  uint32_t byteRate = 0, dataSize = 0;
  bool haveFmt = false, haveData = false;
  for (int guard = 0; guard < 256 && !(haveFmt && haveData); ++guard) {
    unsigned char c[8];
    if (!ReadExactly(in, c, 8)) break;
    uint32_t size = LittleEndian32(c + 4);
    if (std::memcmp(c, "fmt ", 4) == 0) {
      unsigned char f[16];
      if (size < 16 || !ReadExactly(in, f, 16)) return "not a WAV file: bad fmt chunk";
      byteRate = LittleEndian32(f + 8);
      haveFmt = true;
      size -= 16;
    } else if (std::memcmp(c, "data", 4) == 0) {
      dataSize = size;
      haveData = true;
      if (haveFmt) break;
    }
    in.seekg(static_cast<std::streamoff>(size) + (size & 1u), std::ios::cur);
    if (!in) break;
  }
  if (!haveFmt || !haveData) return "not a WAV file: no fmt or data chunk";
  if (byteRate > 0) lengthSeconds = static_cast<float>(static_cast<double>(dataSize) / byteRate);
  return "";
}

}  // namespace askisi
