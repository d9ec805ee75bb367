// Set-up and tear-down of the runner's engine, in the order their dependencies need.
#include "app/commands/RunnerSession.h"

#include <exception>

#include "app/commands/RescanningSceneSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scenefile/ContentFolder.h"
#include "engine/scenefile/ContentInstall.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Animator.h"
#include "game/GameTypes.h"
#include "game/lrs/LrsService.h"

namespace askisi {

RunnerSession::RunnerSession() = default;

RunnerSession::~RunnerSession() {
  LrsService::Finish();
  if (engine_) engine_->SetSceneSource(nullptr);
  scenes_.reset();
  content_.reset();
  engine_.reset();
  PreferenceStore::SetCurrent(nullptr);
  store_.reset();
}

bool RunnerSession::Open(const SessionOptions& options, std::string& error) {
  options_ = options;
  Motion::SetReduced(options.reducedMotion);
  // A run reads only its own log (expect-log, dump, the failure report).
  Log::Clear();
  Log::SetEcho(false);
  RegisterAllTypes();
  if (!options.data.empty()) SetDataDirectory(options.data);
  // Always opens: a broken store is moved aside, an unwritable folder gives an in-memory store; the
  // store's StartupWarning() says which.
  try {
    store_ = PreferenceStore::OpenForGame(DataDirectory() / "preferences.sqlite");
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  PreferenceStore::SetCurrent(store_.get());
  if (options.seed) Random::Seed(*options.seed);

  engine_ = std::make_unique<Engine>();
  engine_->screenSize = {static_cast<float>(options.width), static_cast<float>(options.height)};
  content_ = InstallContent(*engine_, options.content);
  scenes_ = std::make_unique<RescanningSceneSource>(*content_);
  engine_->SetSceneSource(scenes_.get());
  // Before the start scene, so that an exercise opened first is recorded from its start.
  LrsService::StartForSession(*engine_, options.lrs, options.lrsNetrc, options.mastery);
  return true;
}

const std::string& RunnerSession::StartupWarning() const {
  static const std::string none;
  return store_ ? store_->StartupWarning() : none;
}

bool RunnerSession::LoadStart(std::string& error) {
  if (engine_->LoadSceneNow(options_.start, &error)) return true;
  std::string index = JoinProblems(content_->IndexProblems());
  if (!index.empty()) error += (error.empty() ? "" : "\n") + index;
  return false;
}

}  // namespace askisi
