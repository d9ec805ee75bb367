// Resuming timed routines and running delayed calls, with the ownership checks that let a
// routine or call outlive neither its component nor its hiding.
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace askisi {

// Keeps timed routines and delayed calls in two lists, worked through by passes that are handed
// the current time. Stopping or cancelling only sets a flag; flagged entries are skipped and then
// erased at the end of a pass, so indexes stay valid while resumed code stops or adds entries.
// Destruction frees only suspended coroutine frames, because destroying a running one is
// undefined.
RoutineScheduler::~RoutineScheduler() {
  for (auto& s : routines_)
    if (s->handle && s->suspended) {
      auto h = s->handle;
      s->handle = {};
      h.destroy();
    }
}

void RoutineScheduler::Cancel(RoutineState& s) {
  s.cancelled = true;
}

void RoutineScheduler::StopRoutinesOf(const Component* owner) {
  Stop(owner, false);
}

void RoutineScheduler::StopRoutinesEndedByHiding(const Component* owner) {
  Stop(owner, true);
}

void RoutineScheduler::Stop(const Component* owner, bool keepSurvivors) {
  for (auto& s : routines_)
    if (s->owner == owner && !s->finished && !(keepSurvivors && s->surviveHiding)) s->cancelled = true;
}

void RoutineScheduler::ResumeDue(double now, int64_t frame) {
  // Routines added by a resumed one lie past this count and wait for the next pass.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    // A copy of the pointer, since a resumed routine may add another and reallocate the vector.
    std::shared_ptr<RoutineState> s = routines_[i];
    if (s->finished || s->cancelled || !s->suspended) continue;
    if (s->owner && s->ownerLife.expired()) {
      s->cancelled = true;
      continue;
    }
    // A frame wait takes precedence over the time: with wakeFrame 8, frame 7 is too early whatever
    // wakeTime says.
    bool due = s->wakeFrame > 0 ? frame >= s->wakeFrame : now >= s->wakeTime;
    if (!due) continue;
    s->wakeFrame = 0;
    s->suspended = false;
    s->handle.resume();
  }
  Compact();
}

void RoutineScheduler::Compact() {
  auto dead = [](const std::shared_ptr<RoutineState>& s) {
    // A routine that cancels itself while running is not suspended, so its frame is kept until it
    // next suspends.
    if (!(s->finished || s->cancelled) || !s->suspended) return false;
    if (s->handle) {
      auto h = s->handle;
      s->handle = {};
      h.destroy();
    }
    return true;
  };
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), dead), routines_.end());
}

void RoutineScheduler::RunDueCalls(double now) {
  size_t n = calls_.size();
  for (size_t i = 0; i < n; ++i) {
    if (calls_[i].cancelled) continue;
    if (calls_[i].life.expired()) {
      calls_[i].cancelled = true;
      continue;
    }
    if (now < calls_[i].dueTime) continue;
    // Flagged before running, so the call is erased even if it throws, and HasDelayedCall no
    // longer reports it meanwhile.
    calls_[i].cancelled = true;
    std::function<void()> run = calls_[i].run;  // the call may schedule more and move the vector
    try {
      run();
    } catch (const std::exception& e) {
      Log::Error("Failure in the delayed call " + calls_[i].operation + ": " + e.what());
    }
  }
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const DelayedCall& c) { return c.cancelled; }),
               calls_.end());
}

// With waits ending at 12 and 11 the result is 11; an expired owner or target gives `now`, so the
// entry is dropped promptly.
double RoutineScheduler::NextDue(double now) const {
  double due = Component::kQuiet;
  for (const auto& s : routines_) {
    if (s->finished || s->cancelled || !s->suspended) continue;
    if (s->owner && s->ownerLife.expired()) return now;  // dropped at the next resume
    if (s->wakeFrame > 0) return now;
    due = std::min(due, s->wakeTime);
  }
  for (const auto& c : calls_)
    if (!c.cancelled) due = std::min(due, c.life.expired() ? now : c.dueTime);
  return due;
}

// An empty `op` matches every operation of the target.
bool RoutineScheduler::HasDelayedCall(const Component* target, const std::string& op) const {
  for (auto& c : calls_)
    if (!c.cancelled && c.target == target && !c.life.expired() && (op.empty() || c.operation == op))
      return true;
  return false;
}

void RoutineScheduler::CancelDelayedCalls(const Component* target, const std::string& op) {
  for (auto& c : calls_)
    if (c.target == target && (op.empty() || c.operation == op)) c.cancelled = true;
}

}  // namespace askisi
