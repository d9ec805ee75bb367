// ZRBLoadLevel: every action is a delayed call of this component's own operation, so a load keeps
// counting after the pause that the action itself ended, and each click schedules its own load.
#include "game/matching/ZRBLoadLevel.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/UrlOpener.h"

namespace Zorbel {

void ZRBLoadLevel::Describe(askisi::TypeDescriber<ZRBLoadLevel>& d) {
  d.Field("loadDelay", &ZRBLoadLevel::loadDelay)
      .Field("urlName", &ZRBLoadLevel::urlName)
      .Field("levelName", &ZRBLoadLevel::levelName)
      .Field("soundLoad", &ZRBLoadLevel::soundLoad)
      .Field("soundSourceTag", &ZRBLoadLevel::soundSourceTag)
      .Field("soundSource", &ZRBLoadLevel::soundSource)
      .State("gameController", &ZRBLoadLevel::gameController)
      .Operation("LoadURL", &ZRBLoadLevel::LoadURL)
      .Operation("LoadLevel", &ZRBLoadLevel::LoadLevel)
      .Operation("RestartLevel", &ZRBLoadLevel::RestartLevel)
      .Operation("StartGame", &ZRBLoadLevel::StartGame)
      // Registered only so that the delayed calls can name them.
      .Operation("ExecuteLoadURL", &ZRBLoadLevel::ExecuteLoadURL)
      .Operation("ExecuteLoadLevel", &ZRBLoadLevel::ExecuteLoadLevel)
      .Operation("ExecuteRestartLevel", &ZRBLoadLevel::ExecuteRestartLevel);
}

void ZRBLoadLevel::OnStart() {
  askisi::Engine& engine = askisi::Engine::Current();
  if (askisi::SceneObject* found = engine.FindWithTag("GameController")) gameController = found;
  if (!soundSource)
    if (askisi::SceneObject* found = engine.FindWithTag(soundSourceTag)) soundSource = found;
}

void ZRBLoadLevel::LoadURL() {
  Prepare("ExecuteLoadURL");
}
void ZRBLoadLevel::LoadLevel() {
  Prepare("ExecuteLoadLevel");
}
void ZRBLoadLevel::RestartLevel() {
  Prepare("ExecuteRestartLevel");
}

// A ZRBLoadLevel on the GameController object answers the message itself and would forward it
// again without end; a forward already under way is therefore the only one.
void ZRBLoadLevel::StartGame() {
  static bool forwarding = false;
  if (!gameController || forwarding) return;
  forwarding = true;
  try {
    askisi::SendMessage(*gameController, "StartGame");
  } catch (...) {
    forwarding = false;
    throw;
  }
  forwarding = false;
}

void ZRBLoadLevel::Prepare(const std::string& delayedOperation) {
  askisi::Clock& clock = askisi::Engine::Current().clock;
  if (!IsInvoking("ExecuteLoadLevel") && !IsInvoking("ExecuteRestartLevel"))
    timeScaleBeforeLoad_ = clock.timeScale;
  clock.timeScale = 1.0f;
  if (soundSource && soundLoad)
    if (auto* source = soundSource->GetComponent<askisi::AudioSource>()) source->PlayOneShot(soundLoad);
  InvokeLater(delayedOperation, loadDelay);
}

// OpenUrl applies the engine's URL rule: anything but plain http/https is refused with an error.
void ZRBLoadLevel::ExecuteLoadURL() {
  askisi::OpenUrl(urlName);
}

void ZRBLoadLevel::ExecuteLoadLevel() {
  LoadOrStay(levelName);
}

void ZRBLoadLevel::ExecuteRestartLevel() {
  LoadOrStay(askisi::Engine::Current().SceneName());
}

void ZRBLoadLevel::LoadOrStay(const std::string& sceneName) {
  askisi::Engine& engine = askisi::Engine::Current();
  if (engine.SceneExists(sceneName)) {
    engine.LoadScene(sceneName);
    return;
  }
  askisi::Log::Error("ZRBLoadLevel on " + Owner().Path() + ": there is no scene named '" + sceneName +
                     "'; the game stays in the scene '" + engine.SceneName() + "'.");
  engine.ReportLoadFailure(sceneName, "scene '" + engine.SceneName() + "', object '" + Owner().Path() +
                                          "', component Zorbel.ZRBLoadLevel, field 'levelName': '" +
                                          sceneName + "' names no scene in the content folder");
  // Only the 1 set by the request is undone; a scale someone set since then stays.
  if (engine.clock.timeScale == 1.0f) engine.clock.timeScale = timeScaleBeforeLoad_;
}

}  // namespace Zorbel
