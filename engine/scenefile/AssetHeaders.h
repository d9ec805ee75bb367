// What the engine reads of an asset file itself, without an image or audio library: a PNG's size
// from its IHDR header, a sound file's kind (and a WAV's length from its chunks), and for the
// checker a walk over every chunk or page of a file. A full decode comes from the backend, through
// an AssetDecoder.
#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace askisi {

// The largest picture the engine decodes: no side longer than this, and no more pixels in all
// (4096 x 4096, 64 MB once decoded). Larger ones are refused from the header, before decoding.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr long long kMaxPicturePixels = 4096LL * 4096LL;

// Reads width and height from the PNG signature and IHDR chunk. Returns "" on success, else why
// the file is not usable ("cannot open it", "not a PNG file").
std::string ReadPngSize(const std::filesystem::path& file, int& width, int& height);
// The same from the first bytes of a PNG (at least 24 are needed).
std::string PngSizeOf(const unsigned char* data, size_t size, int& width, int& height);
// "" when a picture of this size may be decoded, else why not (it is larger than the limits).
std::string PictureSizeProblem(long long width, long long height);

// Checks a WAV (RIFF/WAVE with fmt and data chunks) or OGG (OggS) header; for a WAV also gives the
// length in seconds (0 for OGG). Returns "" on success, else why the file is not usable: also a
// WAV with no channels, no sample rate or more data than the file holds.
std::string ReadSoundHeader(const std::filesystem::path& file, float& lengthSeconds);

// Walks the whole file: every PNG chunk with its CRC, from IHDR to IEND with image data between;
// every Ogg page with its CRC, the first holding a Vorbis header; a WAV's chunks as above. Catches
// truncated and corrupted files without decoding them. "" when the structure holds.
std::string CheckPngStructure(const std::filesystem::path& file);
std::string CheckSoundStructure(const std::filesystem::path& file);
// The same walks over a file's bytes in memory (for the fuzzer).
std::string CheckPngBytes(std::string_view bytes);
std::string CheckSoundBytes(std::string_view bytes);

// Decodes whole files; each returns "" when the file decodes, else why not. An empty function
// decodes nothing (the structure checks above still run).
struct AssetDecoder {
  std::function<std::string(const std::filesystem::path&)> picture;
  std::function<std::string(const std::filesystem::path&)> sound;
};

}  // namespace askisi
