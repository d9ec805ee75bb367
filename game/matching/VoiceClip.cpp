// The same rule is written in Python in scripts/make-sounds.sh; the two must stay in step.
#include "game/matching/VoiceClip.h"

#include <cstdint>
#include <cstdio>

namespace Zorbel {

std::string VoiceClipName(const std::string& text) {
  constexpr size_t kReadableBytes = 40;
  std::string readable;
  bool gap = false;
  for (unsigned char c : text) {
    bool keep = c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!keep) {
      gap = true;
      continue;
    }
    if (gap && !readable.empty()) readable += '-';
    gap = false;
    readable += static_cast<char>(c);
  }
  if (readable.size() > kReadableBytes) {
    size_t cut = kReadableBytes;
    // Back to the first byte of a character (continuation bytes are 10xxxxxx).
    while (cut > 0 && (static_cast<unsigned char>(readable[cut]) & 0xC0) == 0x80)
      --cut;
    readable.resize(cut);
    while (!readable.empty() && readable.back() == '-')
      readable.pop_back();
  }
  uint32_t hash = 2166136261u;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(hash));
  return readable.empty() ? std::string(hex) : readable + "-" + hex;
}

std::string VoiceClipPath(const std::string& text) {
  return std::string(kVoiceFolder) + "/" + VoiceClipName(text) + ".wav";
}

}  // namespace Zorbel
