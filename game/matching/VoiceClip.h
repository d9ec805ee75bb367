// Where the spoken clip of a text lives: one stable file per text, made by scripts/make-sounds.sh
// from the texts of the scene files. The name keeps the text's letters readable and ends in a
// hash of the whole text, so two texts never share a clip and a changed text needs a new one.
#pragma once
#include <string>

namespace Zorbel {

// The folder, relative to the content folder, that holds the spoken texts.
inline constexpr const char* kVoiceFolder = "common/sounds/voice";

// "Ταίριαξε-κάθε-εικόνα-1a2b3c4d": ASCII letters and digits and every non-ASCII character are
// kept, any other run of characters becomes one '-', the readable part is cut to at most 40 bytes
// on a character boundary, and the FNV-1a hash (32 bits, 8 hex digits) of the exact text follows.
std::string VoiceClipName(const std::string& text);
// kVoiceFolder + "/" + VoiceClipName(text) + ".wav".
std::string VoiceClipPath(const std::string& text);

}  // namespace Zorbel
