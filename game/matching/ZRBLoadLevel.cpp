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
      .Help("seconds between the click and the change of scene")
      .Field("urlName", &ZRBLoadLevel::urlName)
      .Help("the web page LoadURL opens")
      .Field("levelName", &ZRBLoadLevel::levelName)
      .Help("the scene LoadLevel opens: the \"scene\" name of a scene file of the content folder")
      .Field("soundLoad", &ZRBLoadLevel::soundLoad)
      .Help("played when the action starts")
      .Field("soundSourceTag", &ZRBLoadLevel::soundSourceTag)
      .Field("soundSource", &ZRBLoadLevel::soundSource)
      .State("gameController", &ZRBLoadLevel::gameController)
      .Operation("LoadURL", &ZRBLoadLevel::LoadURL)
      .Help("play the sound, then open urlName after loadDelay")
      .Operation("LoadLevel", &ZRBLoadLevel::LoadLevel)
      .Help("play the sound, then open the scene levelName after loadDelay")
      .Operation("RestartLevel", &ZRBLoadLevel::RestartLevel)
      .Help("play the sound, then open the current scene again after loadDelay")
      .Operation("StartGame", &ZRBLoadLevel::StartGame)
      // Registered only so that the delayed calls can name them.
      .Operation("ExecuteLoadURL", &ZRBLoadLevel::ExecuteLoadURL)
      .Internal()
      .Help("the delayed half of LoadURL")
      .Operation("ExecuteLoadLevel", &ZRBLoadLevel::ExecuteLoadLevel)
      .Internal()
      .Help(
          "the delayed half of LoadLevel: wire LoadLevel, which also plays the sound, waits and resets the "
          "time scale")
      .Operation("ExecuteRestartLevel", &ZRBLoadLevel::ExecuteRestartLevel)
      .Internal()
      .Help("the delayed half of RestartLevel");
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
