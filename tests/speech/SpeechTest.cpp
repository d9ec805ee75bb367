// Spoken texts: the clip name of a text (which scripts/make-sounds.sh computes the same way; the
// expected names below are the script's) and the checker's warning about a text without a clip.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/scenefile/ContentCheck.h"
#include "game/GameTypes.h"
#include "game/matching/VoiceClip.h"

namespace {

namespace fs = std::filesystem;

TEST(VoiceClipTest, NamesAreTheReadableTextAndItsHash) {
  struct Case {
    const char* text;
    const char* name;
  };
  const Case cases[] = {
      {"Ταίριαξε κάθε εικόνα με τη λέξη της", "Ταίριαξε-κάθε-εικόνα-6c2aef5f"},
      {"Hello, world!", "Hello-world-ed90f094"},
      // Spaces and ASCII punctuation at either end leave no dash behind.
      {"  Γεια σου!  ", "Γεια-σου-294111eb"},
      // The same letters with other punctuation: the hash keeps the two clips apart.
      {"Γεια σου;", "Γεια-σου-e71206f9"},
      // Non-ASCII punctuation is kept as it is.
      {"«Μπράβο!»", "«Μπράβο-»-83559bc6"},
      // 40 bytes of two-byte letters.
      {"αβγδεζηθικλμνξοπρστυφχψω", "αβγδεζηθικλμνξοπρστυ-db5bf171"},
      // The 40th byte is inside a three-byte character: the cut goes back to its start.
      {"ab€€€€€€€€€€€€€€", "ab€€€€€€€€€€€€-11912822"},
      // The cut falls just after a gap: no dash doubled before the hash.
      {"abcdefghi abcdefghi abcdefghi abcdefghi x", "abcdefghi-abcdefghi-abcdefghi-abcdefghi-67d15e57"},
      {"", "811c9dc5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Zorbel::VoiceClipName(c.text), c.name) << c.text;
  EXPECT_EQ(Zorbel::VoiceClipPath("Hello, world!"), "common/sounds/voice/Hello-world-ed90f094.wav");
}

class VoiceCheckTest : public ::testing::Test {
 protected:
  VoiceCheckTest() {
    RegisterAllTypes();
    dir = fs::temp_directory_path() / ("askisi-voice-check-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "common/sounds/voice");
  }
  ~VoiceCheckTest() override { fs::remove_all(dir); }
  void Write(const fs::path& rel, const std::string& text) {
    std::ofstream(dir / rel, std::ios::binary) << text;
  }
  fs::path dir;
};

TEST_F(VoiceCheckTest, WarnsAboutEveryTextWithoutAClip) {
  // One clip is there (a real WAV, so the checker's own sound check passes), two are not, and one
  // speaker has nothing to say.
  fs::copy_file(fs::path(ASKISI_SOURCE_DIR) / "content/common/sounds/words/μήλο.wav",
                dir / Zorbel::VoiceClipPath("Καλημέρα"));
  Write("Speech.scene.json", R"({
  "scene": "Speech",
  "objects": [
    {"name": "Said", "components": [{"type": "Zorbel.SpeakText", "text": "Καλημέρα"}]},
    {"name": "Label", "components": [{"type": "TextLabel", "text": "Καληνύχτα"}]},
    {"name": "FromLabel", "components": [{"type": "Zorbel.SpeakText", "label": "Label"}]},
    {"name": "OwnLabel", "components": [{"type": "TextLabel", "text": "Καλησπέρα"}, {"type": "Zorbel.SpeakText"}]},
    {"name": "Mute", "components": [{"type": "Zorbel.SpeakText"}]}
  ]
})");
  std::vector<std::string> texts;
  for (const auto& p : askisi::CheckContent(dir))
    texts.push_back(p.place + ": " + p.message);
  EXPECT_EQ(
      texts,
      (std::vector<std::string>{
          "object 'FromLabel', component Zorbel.SpeakText: warning: the text \"Καληνύχτα\" has no voice "
          "clip '" +
              Zorbel::VoiceClipPath("Καληνύχτα") + "'; make it with scripts/make-sounds.sh voice",
          "object 'OwnLabel', component Zorbel.SpeakText: warning: the text \"Καλησπέρα\" has no voice "
          "clip '" +
              Zorbel::VoiceClipPath("Καλησπέρα") + "'; make it with scripts/make-sounds.sh voice",
          "object 'Mute', component Zorbel.SpeakText: warning: nothing to speak (no text, and no TextLabel "
          "text on its label)",
      }));
}

}  // namespace
