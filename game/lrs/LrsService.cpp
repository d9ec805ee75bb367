// LrsService: statements are made and queued as the events come (a row on disk before the event
// returns); sending is a separate step of each frame.
#include "game/lrs/LrsService.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/TextForms.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/PreferenceStore.h"

namespace askisi {
namespace {

// A plain pointer that owns nothing: the constructor sets it and the destructor clears it.
LrsService*& CurrentService() {
  static LrsService* s = nullptr;
  return s;
}

// Holds the service that Start creates and keeps it alive until Stop or a later Start replaces it.
std::unique_ptr<LrsService>& Owned() {
  static std::unique_ptr<LrsService> s;
  return s;
}

// Seconds on a clock that never goes back, so setting the device's time cannot disturb retries.
// The sender is given this same function, which is what makes its NextTry comparable with the
// times in QuietFor and Drain.
double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Pumps the service in each frame's input phase, while it is the current one.
class LrsFrameSystem : public FrameSystem {
 public:
  void InputPhase(Engine&) override {
    // The service is looked up anew each frame, so this system may stay in the engine after Stop
    // and then simply does nothing.
    if (LrsService* s = LrsService::Current()) s->Pump();
  }
  double QuietFor(const Engine&) const override {
    const LrsService* s = LrsService::Current();
    return s ? s->QuietFor() : Component::kQuiet;
  }
};

}  // namespace

// The sender works on the queue and transport owned here, and takes the member settings_, as the
// parameter has been moved from. Listening starts in the body, once all members exist, so a
// constructor that throws leaves no listener behind.
LrsService::LrsService(LrsSettings settings, std::unique_ptr<HttpTransport> transport,
                       const std::filesystem::path& queueFile, XapiSender::Options options)
    : settings_(std::move(settings)),
      transport_(std::move(transport)),
      queue_(std::make_unique<XapiQueue>(queueFile)),
      statements_(settings_),
      sender_(std::make_unique<XapiSender>(*queue_, *transport_, settings_, options, SteadySeconds)) {
  LearningEvents::Listen(this);
  CurrentService() = this;
}

LrsService::~LrsService() {
  LearningEvents::Forget(this);
  // Cleared only if it still points here, because a newer service may already have taken the
  // place.
  if (CurrentService() == this) CurrentService() = nullptr;
  sender_.reset();
  transport_.reset();  // before the queue and the sender its callbacks point at are gone
}

LrsService* LrsService::Current() {
  return CurrentService();
}

bool LrsService::Start(Engine& engine, const LrsLaunch& launch, const std::filesystem::path& queueFile) {
  if (!launch.error.empty()) {
    Log::Error(launch.error +
               ". No result is sent to a learning record store; they are kept on this device.");
    return false;
  }
  // Having no settings is the ordinary case of no store being set up, so it is not logged as an
  // error.
  if (!launch.settings) return false;
  std::unique_ptr<HttpTransport> transport = MakePlatformTransport();
  if (!transport) {
    Log::Error("This build cannot send to a learning record store (no HTTP).");
    return false;
  }
  try {
    // The new service is built before the assignment destroys a previous one, so for a moment both
    // exist and the new one is already current. If construction throws, the previous one stays.
    Owned() = std::make_unique<LrsService>(*launch.settings, std::move(transport), queueFile);
  } catch (const std::exception& e) {
    Log::Error(std::string(e.what()) + ". No result is sent to a learning record store.");
    return false;
  }
  engine.AddSystem(std::make_unique<LrsFrameSystem>());
  Log::Info("Results go to the learning record store at " + launch.settings->endpoint + " (" +
            std::to_string(Owned()->Waiting()) + " statements wait)");
  return true;
}

void LrsService::Stop() {
  Owned().reset();
}

// An endpoint passed in wins over the stored preference, and either one wins over the page's
// query, which is read only when both are empty. The netrc path is chosen likewise, with the
// .netrc in HOME as last resort if that file exists.
bool LrsService::StartForSession(Engine& engine, const std::string& endpoint, const std::string& netrc,
                                 int mastery) {
  PreferenceStore& store = PreferenceStore::Current();
  const std::filesystem::path queueFile = store.KeepsProgress() ? ResultsTable::FileIn(DataDirectory()) : "";
  std::string e = endpoint.empty() ? store.GetString("lrsEndpoint", "") : endpoint;
  if (!e.empty()) {
    std::string n = netrc.empty() ? store.GetString("lrsNetrc", "") : netrc;
    if (n.empty())
      if (const char* home = std::getenv("HOME");
          home && std::filesystem::exists(std::filesystem::path(home) / ".netrc"))
        n = (std::filesystem::path(home) / ".netrc").string();
    return Start(engine, LaunchFromSettings(e, n, ResultsTable::LearnerName(), mastery), queueFile);
  }
  const std::string query = PageQuery();
  if (query.empty()) return false;
  return Start(engine, LaunchFromQuery(query), queueFile);
}

// Drain is tried only when something waits; the service is stopped in every case, whether or not
// the queue emptied.
void LrsService::Finish(double seconds) {
  if (LrsService* s = Current(); s && s->Waiting() > 0 && !s->Drain(seconds))
    Log::Warning(std::to_string(s->Waiting()) + " statements still wait for the learning record store at " +
                 s->Settings().endpoint + "; they are sent at the next start");
  Stop();
}

// Runs ahead of each event's statements, so a learner name changed during the session applies from
// the next event on. It edits a copy of the configured actor, and a blank name becomes "askisi".
// Without learnerAccount the actor stays as configured.
void LrsService::RefreshLearner() {
  if (!settings_.learnerAccount) return;
  std::string name = ResultsTable::LearnerName();
  if (name.empty()) name = "askisi";
  nlohmann::json actor = settings_.actor;
  actor["name"] = name;
  actor["account"]["name"] = name;
  statements_.SetActor(actor);
}

void LrsService::Pump() {
  // An exception is logged here rather than passed on, so a failed send does not break the frame
  // that called it.
  try {
    sender_->Pump();
    transport_->Pump(0);
  } catch (const std::exception& e) {
    Log::Error(std::string("Sending to the learning record store: ") + e.what());
  }
}

// While a request is under way the answer is 0.1 s, so that replies are picked up soon. With an
// empty queue there is nothing to wake for. Otherwise it is the time left to the next try: NextTry
// 130 at 127.5 gives 2.5, and a time already past gives 0.
double LrsService::QuietFor() const {
  if (sender_->Busy() || transport_->InFlight() > 0) return 0.1;
  if (sender_->Waiting() == 0) return Component::kQuiet;
  return std::max(0.0, sender_->NextTry() - SteadySeconds());
}

bool LrsService::Drain(double seconds) {
  const double until = SteadySeconds() + seconds;
  while (SteadySeconds() < until) {
    sender_->Pump();
    if (!sender_->Busy() && Waiting() == 0) return true;
    // Waiting on is pointless if the next try falls after the deadline: with 3 seconds from 100, a
    // try due at 110 ends the loop at once.
    if (!sender_->Busy() && sender_->NextTry() > until) break;
    transport_->Pump(0.05);
  }
  // Counted again, as the last transport step may have emptied the queue just as time ran out.
  return Waiting() == 0;
}

size_t LrsService::Waiting() const {
  return sender_->Waiting();
}

std::string LrsService::Now() const {
  // One instant serves both the timestamp and its offset, so the two agree even around a clock
  // change. The qualified name is needed because this method hides the free function.
  const auto t = askisi::Now();
  return IsoTimestamp(t, LocalOffsetMinutes(t));
}

// A failure to build or store the row is logged and goes no further, so the event's sender does
// not see it.
void LrsService::Enqueue(const nlohmann::json& statement) {
  try {
    queue_->Add(settings_.endpoint, statement["id"].get<std::string>(), statement.dump());
  } catch (const std::exception& e) {
    Log::Error(std::string(e.what()) + "; the result stays in the results table");
    return;
  }
  const size_t waiting = Waiting();
  // The flag gives one warning each time the bound is passed; it is cleared once the count,
  // checked at a later statement, is back at or below the bound.
  if (waiting > kWaitingBound && !warnedBound_) {
    warnedBound_ = true;
    Log::Warning(std::to_string(waiting) + " statements wait for the learning record store at " +
                 settings_.endpoint + ", more than " + std::to_string(kWaitingBound) + "; none is dropped");
  } else if (waiting <= kWaitingBound) {
    warnedBound_ = false;
  }
}

void LrsService::Started(const ExerciseInfo& e) {
  RefreshLearner();
  exercise_ = e;
  Enqueue(statements_.Attempted(e, Now()));
}

void LrsService::Answered(const AnswerInfo& a) {
  RefreshLearner();
  // An answer that comes with no exercise started is described from its own scene.
  ExerciseInfo e = exercise_.value_or(ExerciseInfo{a.scene, LearningEvents::TitleOf(a.scene), std::nullopt});
  Enqueue(statements_.Answered(e, a, Now()));
}

void LrsService::Ended(const ResultRow& r) {
  RefreshLearner();
  // The remembered exercise is used only if its scene matches the result; otherwise the details
  // come from the row itself.
  ExerciseInfo e = exercise_ && exercise_->scene == r.exercise
                       ? *exercise_
                       : ExerciseInfo{r.exercise, LearningEvents::TitleOf(r.exercise), std::nullopt};
  // Taken once so that both statements about this result carry the same time.
  const std::string now = Now();
  Enqueue(statements_.Completed(e, r, now));
  Enqueue(statements_.Judged(e, r, now));
  exercise_.reset();
}

}  // namespace askisi
