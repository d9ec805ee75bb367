// What the engine reads of an asset file itself, without decoding it: a PNG's size from its IHDR
// header, a sound file's kind (and a WAV's length from its chunks).
#pragma once
#include <filesystem>
#include <string>

namespace askisi {

// Reads width and height from the PNG signature and IHDR chunk. Returns "" on success, else why
// the file is not usable ("cannot open it", "not a PNG file").
std::string ReadPngSize(const std::filesystem::path& file, int& width, int& height);

// Checks a WAV (RIFF/WAVE with fmt and data chunks) or OGG (OggS) header; for a WAV also gives the
// length in seconds (0 for OGG). Returns "" on success, else why the file is not usable.
std::string ReadSoundHeader(const std::filesystem::path& file, float& lengthSeconds);

}  // namespace askisi
