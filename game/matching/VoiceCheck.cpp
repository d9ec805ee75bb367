/*
 * Walks a scene and reports, as warnings, each SpeakText that has nothing to say or whose voice
 * clip is not on disk. The text comes from the component itself and the file name from
 * VoiceClipPath, so the check looks for the name the clip rule gives. AddVoiceClipCheck hands this
 * walk to the content checker.
 */
#include "game/matching/VoiceCheck.h"

#include "engine/scenefile/SceneChecks.h"
#include "game/matching/SpeakText.h"
#include "game/matching/VoiceClip.h"

namespace Zorbel {

void CheckVoiceClips(const askisi::Scene& scene, const std::string& file, const std::filesystem::path& root,
                     std::vector<askisi::ContentProblem>& problems) {
  scene.Visit([&](askisi::SceneObject* o) {
    auto* speak = o->GetComponent<SpeakText>();
    if (!speak) return true;
    std::string place = "object '" + o->Path() + "', component Zorbel.SpeakText";
    std::string text = speak->SpokenText();
    if (text.empty()) {
      problems.push_back(
          {file, place, "warning: nothing to speak (no text, and no TextLabel text on its label)"});
      return true;
    }
    std::string clip = VoiceClipPath(text);
    // With the error code a failing lookup throws nothing and counts as a missing clip.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(root / clip, ec))
      problems.push_back({file, place,
                          "warning: the text \"" + text + "\" has no voice clip '" + clip +
                              "'; make it with scripts/make-sounds.sh voice"});
    return true;
  });
}

void AddVoiceClipCheck() {
  static bool added = false;
  if (added) return;
  added = true;
  askisi::AddSceneCheck(CheckVoiceClips);
}

}  // namespace Zorbel
