// The frame loop's list of suspended timed routines and delayed calls.
#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace askisi {

struct RoutineState {
  std::coroutine_handle<> handle;
  Component* owner = nullptr;
  std::weak_ptr<char> ownerLife;
  double wakeTime = 0;     // scaled engine time at which the wait is over
  int64_t wakeFrame = 0;   // for NextFrame: first frame in which it may resume
  bool suspended = false;  // waiting, as opposed to running inside a call
  bool finished = false;
  bool cancelled = false;
  bool surviveHiding = false;
};

class RoutineScheduler {
 public:
  ~RoutineScheduler();
  void Add(const std::shared_ptr<RoutineState>& s) { routines_.push_back(s); }
  // Resumes every routine whose wait is over, in the order they were started.
  void ResumeDue(double now, int64_t frame);
  // Ends every routine of `owner` (it is destroyed, or asked to stop them all).
  void StopRoutinesOf(const Component* owner);
  // Ends the routines of `owner` that hiding ends: all but those that awaited SurviveHiding.
  void StopRoutinesEndedByHiding(const Component* owner);
  void Cancel(RoutineState& s);

  struct DelayedCall {
    Component* target;
    std::weak_ptr<char> life;
    std::string operation;
    double dueTime;
    std::function<void()> run;
    bool cancelled = false;
  };
  void AddDelayedCall(DelayedCall call) { calls_.push_back(std::move(call)); }
  void RunDueCalls(double now);
  bool HasDelayedCall(const Component* target, const std::string& op) const;
  void CancelDelayedCalls(const Component* target, const std::string& op);
  size_t RoutineCount() const { return routines_.size(); }
  // The scaled time of the earliest wait that ends (a routine's or a delayed call's), `now` for a
  // routine waiting for the next frame, infinity when nothing waits.
  double NextDue(double now) const;

 private:
  void Stop(const Component* owner, bool keepSurvivors);
  void Compact();
  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::vector<DelayedCall> calls_;
};

}  // namespace askisi
