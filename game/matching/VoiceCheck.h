// The content checker's look at spoken texts: every SpeakText whose text has no clip yet.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/scenefile/ContentProblem.h"

namespace Zorbel {

// One problem per SpeakText in `scene` whose text has no clip file under `root`, naming the clip
// expected and the script that makes it. A SpeakText with nothing to say is reported too.
void CheckVoiceClips(const askisi::Scene& scene, const std::string& file, const std::filesystem::path& root,
                     std::vector<askisi::ContentProblem>& problems);

// Adds CheckVoiceClips to the content checker, once however often it is called.
void AddVoiceClipCheck();

}  // namespace Zorbel
