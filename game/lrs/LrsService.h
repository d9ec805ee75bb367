// LrsService: the learning record store for this run of the game. It listens to the learning
// events, turns them into statements in the queue, and sends the queue from the frame loop
// (a frame system's input phase, so no frame waits on the network). One a process, reachable by
// the on-screen label of what waits.
#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/net/HttpTransport.h"
#include "game/lrs/LrsSettings.h"
#include "game/lrs/XapiQueue.h"
#include "game/lrs/XapiSender.h"
#include "game/lrs/XapiStatements.h"
#include "game/records/LearningEvents.h"

namespace askisi {

class LrsService : public LearningListener {
 public:
  // More than this many waiting is said on screen and in the log; nothing is dropped.
  static constexpr size_t kWaitingBound = 5000;

  LrsService(LrsSettings settings, std::unique_ptr<HttpTransport> transport,
             const std::filesystem::path& queueFile, XapiSender::Options options = {});
  ~LrsService() override;

  // The service of this process, or none.
  static LrsService* Current();
  // Sets the service up from a launch address or settings and hooks it to `engine`'s frames;
  // a launch that cannot be used is logged as an error naming what is wrong and the game plays
  // without sending. False when nothing is sent.
  static bool Start(Engine& engine, const LrsLaunch& launch, const std::filesystem::path& queueFile);
  static void Stop();
  // For a game session: the endpoint given (else the preference "lrsEndpoint") with the netrc
  // file given (else "lrsNetrc", else ~/.netrc when there is one), or else the page's launch
  // address. The queue is the data directory's database when progress is kept.
  static bool StartForSession(Engine& engine, const std::string& endpoint, const std::string& netrc,
                              int mastery);
  // The end of a session: a few seconds for what waits to go, then stopped (what is left stays
  // queued for the next run).
  static void Finish(double seconds = 5);

  void Pump();
  // Seconds until Pump has something to do by itself: a request on its way is looked at every
  // tenth of a second, waiting statements at their next try; kQuiet when nothing waits.
  double QuietFor() const;
  // Sends until nothing waits or `seconds` have passed (the end of a run); true when nothing waits.
  bool Drain(double seconds);

  size_t Waiting() const;
  bool OverBound() const { return Waiting() > kWaitingBound; }
  const std::string& Problem() const { return sender_->Problem(); }
  XapiQueue& Queue() { return *queue_; }
  const LrsSettings& Settings() const { return settings_; }

  void Started(const ExerciseInfo& e) override;
  void Answered(const AnswerInfo& a) override;
  void Ended(const ResultRow& r) override;

 private:
  void Enqueue(const nlohmann::json& statement);
  std::string Now() const;

  LrsSettings settings_;
  std::unique_ptr<HttpTransport> transport_;
  std::unique_ptr<XapiQueue> queue_;
  XapiStatements statements_;
  std::unique_ptr<XapiSender> sender_;
  void RefreshLearner();
  std::optional<ExerciseInfo> exercise_;
  bool warnedBound_ = false;
};

}  // namespace askisi
