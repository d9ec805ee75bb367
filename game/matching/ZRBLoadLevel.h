// ZRBLoadLevel: button actions that change scene, restart it or open a web page after a short
// delay with an optional loading sound, and the forwarding of a start request to the game controller.
#pragma once
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeRegistry.h"

namespace Zorbel {

class ZRBLoadLevel : public askisi::Component {
 public:
  float loadDelay = 1.0f;
  std::string urlName;
  std::string levelName;
  askisi::SoundClipRef soundLoad;
  std::string soundSourceTag = "Sound";
  askisi::Ref<askisi::SceneObject> soundSource;
  askisi::Ref<askisi::SceneObject> gameController;

  // Time scale back to 1, loading sound, then ExecuteLoadURL after loadDelay.
  void LoadURL();
  // Time scale back to 1, loading sound, then ExecuteLoadLevel after loadDelay.
  void LoadLevel();
  // Time scale back to 1, loading sound, then ExecuteRestartLevel after loadDelay.
  void RestartLevel();
  // Sends "StartGame" to gameController when there is one; nothing else.
  void StartGame();

  void OnStart() override;
  static void Describe(askisi::TypeDescriber<ZRBLoadLevel>& d);

 private:
  void Prepare(const std::string& delayedOperation);
  void ExecuteLoadURL();
  void ExecuteLoadLevel();
  void ExecuteRestartLevel();
  void LoadOrStay(const std::string& sceneName);

  // The time scale found by the first load request still waiting, given back when the scene to
  // load does not exist, so that a load from the pause menu that goes nowhere leaves the game paused.
  float timeScaleBeforeLoad_ = 1.0f;
};

}  // namespace Zorbel
