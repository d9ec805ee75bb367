// Broken and hostile pictures and sounds, made from the tests' small good files: a PNG whose
// header claims 60000 x 60000 pixels, files cut short or corrupted, a WAV with no channels or a
// 4 GB data chunk, Ogg garbage. Each comes with what the checker must say about it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/scenefile/SceneTestTypes.h"

namespace hostile {

using Bytes = std::vector<unsigned char>;

inline Bytes ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& file, const Bytes& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void PutBig32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
inline void PutLittle32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

inline uint32_t PngCrc(const unsigned char* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k)
      c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

// Offsets in the tests' 4 x 3 apple.png: IHDR data at 16, its CRC at 29; IDAT (16 bytes) data
// at 41, its CRC at 57; IEND at 61.
inline Bytes ApplePng() {
  return ReadBytes(scenetest::DataDir() / "good/pictures/apple.png");
}
inline void FixCrc(Bytes& png, size_t typeAt, size_t length) {
  PutBig32(png, typeAt + 4 + length, PngCrc(png.data() + typeAt, 4 + length));
}

// A PNG claiming width x height with the apple's data, every checksum right: only the size is wrong.
inline Bytes PngClaiming(uint32_t width, uint32_t height) {
  Bytes b = ApplePng();
  PutBig32(b, 16, width);
  PutBig32(b, 20, height);
  FixCrc(b, 12, 13);
  return b;
}

// The first `n` bytes of `b`.
inline Bytes Cut(Bytes b, size_t n) {
  b.resize(n);
  return b;
}

// One Ogg page holding `body` (under 255 bytes) with its checksum right; flags 0x02 first, 0x04 last.
inline Bytes OggPage(const Bytes& body, unsigned char flags) {
  Bytes p = {'O', 'g', 'g', 'S', 0, flags};
  p.resize(26, 0);
  p[14] = 1;       // serial number
  p.push_back(1);  // one segment
  p.push_back(static_cast<unsigned char>(body.size()));
  p.insert(p.end(), body.begin(), body.end());
  uint32_t crc = 0;
  for (unsigned char byte : p) {
    crc ^= uint32_t(byte) << 24;
    for (int k = 0; k < 8; ++k)
      crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  PutLittle32(p, 22, crc);
  return p;
}

struct Asset {
  const char* what;
  std::string path;  // inside the content folder
  Bytes bytes;
  std::string structure;  // what the checker says from the file's structure ("" : it cannot tell)
  bool decoderRefuses;    // a full decode refuses it as well
};

inline std::vector<Asset> Assets() {
  Bytes png = ApplePng();
  Bytes wav = ReadBytes(scenetest::DataDir() / "good/sounds/click.wav");
  Bytes ogg = ReadBytes(std::filesystem::path(ASKISI_SOURCE_DIR) / "content/common/sounds/music/loop.ogg");
  Bytes corrupt = png;
  corrupt[45] ^= 0x5A;  // inside the compressed image data
  Bytes recrc = corrupt;
  FixCrc(recrc, 37, 16);
  Bytes noChannels = wav;
  noChannels[22] = noChannels[23] = 0;
  Bytes hugeData = wav;
  PutLittle32(hugeData, 40, 0xFFFFFFF0u);
  Bytes badOggCrc = ogg;
  badOggCrc[200] ^= 0x01;
  Bytes vorbisGarbage = OggPage({1, 'v', 'o', 'r', 'b', 'i', 's', 0xFF, 0xFF, 0xFF, 0xFF, 0x13, 0x37}, 0x06);
  return {
      {"a header claiming 60000 x 60000", "pictures/huge.png", PngClaiming(60000, 60000),
       "60000 x 60000 pixels is larger than a picture may be", true},
      {"a side over the limit", "pictures/wide.png", PngClaiming(8193, 1), "8193 x 1 pixels is larger", true},
      {"more pixels than the budget", "pictures/square.png", PngClaiming(5000, 5000),
       "5000 x 5000 pixels is larger", true},
      {"cut after the header", "pictures/header-only.png", Cut(png, 33),
       "the PNG file is cut short (no IEND chunk)", true},
      {"cut inside the image data", "pictures/half.png", Cut(png, 48), "PNG chunk 1 (IDAT): cut short", true},
      {"image data corrupted", "pictures/corrupt.png", corrupt,
       "PNG chunk 1 (IDAT): its checksum does not match", true},
      {"image data corrupted, checksum made to match", "pictures/recrc.png", recrc, "", true},
      {"no image data", "pictures/empty.png",
       [&] {
         Bytes b = Cut(png, 33);
         b.insert(b.end(), png.begin() + 61, png.end());
         return b;
       }(),
       "the PNG file has no image data (IDAT)", true},
      {"a WAV with no channels", "sounds/mute.wav", noChannels, "a WAV file with no channels", true},
      {"a WAV claiming 4 GB of data", "sounds/huge.wav", hugeData,
       "the WAV data chunk claims 4294967280 bytes, the file holds 2000", false},
      {"Ogg garbage", "sounds/garbage.ogg",
       [] {
         Bytes b = {'O', 'g', 'g', 'S'};
         for (int i = 0; i < 300; ++i)
           b.push_back(static_cast<unsigned char>(i * 37));
         return b;
       }(),
       "Ogg page 0: cut short", true},
      {"Ogg cut short", "sounds/cut.ogg", Cut(ogg, ogg.size() / 2), ": cut short", false},
      {"Ogg page corrupted", "sounds/flipped.ogg", badOggCrc, "Ogg page 1: its checksum does not match",
       true},
      {"a Vorbis header of garbage, checksum right", "sounds/vorbis-garbage.ogg", vorbisGarbage, "", true},
  };
}

}  // namespace hostile
