// Timed routines: registration with the frame loop, waits and failures.
#include "engine/core/TimedRoutine.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"

namespace askisi {

// Ties a coroutine to one RoutineState shared by the promise, the returned TimedRoutine and the
// engine's scheduler, so all three see the same flags. The constructor registers the state before
// the body runs, and get_return_object then fills in its handle. Waits record when to wake, while
// finishing or stopping sets a flag that Running reads.
TimedRoutine::promise_type::promise_type(Component* owner) : state(std::make_shared<RoutineState>()) {
  state->owner = owner;
  if (owner) state->ownerLife = owner->LifeToken();
  if (Engine* e = Engine::CurrentOrNull()) e->Routines().Add(state);
}

TimedRoutine TimedRoutine::promise_type::get_return_object() {
  state->handle = std::coroutine_handle<promise_type>::from_promise(*this);
  return TimedRoutine(state);
}

std::suspend_always TimedRoutine::promise_type::final_suspend() noexcept {
  // Suspending here keeps the coroutine frame allocated, so state->handle stays valid after the
  // body ends.
  state->finished = true;
  state->suspended = true;
  return {};
}

void TimedRoutine::promise_type::unhandled_exception() noexcept {
  std::string where = "a timed routine";
  // The life token is tested before the raw owner pointer is followed.
  if (state->owner && !state->ownerLife.expired() && state->owner->OwnerPtr())
    where = "a timed routine of " + state->owner->Owner().Path();
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("Failure in " + where + ": " + e.what());
  } catch (...) {
    Log::Error("Failure in " + where);
  }
}

std::suspend_never TimedRoutine::promise_type::await_transform(SurviveHiding) noexcept {
  state->surviveHiding = true;
  return {};
}

void TimedRoutine::promise_type::Awaiter::await_suspend(std::coroutine_handle<>) const noexcept {
  state->suspended = true;
  if (Engine* e = Engine::CurrentOrNull()) {
    // NextFrame at frame 10 wakes at frame 11; WaitSeconds{2} at time 5.5 wakes at 7.5.
    if (nextFrame)
      state->wakeFrame = e->clock.frameCount + 1;
    else
      state->wakeTime = e->clock.time + seconds;
  }
}

bool TimedRoutine::Running() const {
  return state_ && !state_->finished && !state_->cancelled;
}

void TimedRoutine::Stop() {
  if (!state_) return;
  if (Engine* e = Engine::CurrentOrNull())
    e->Routines().Cancel(*state_);
  else
    state_->cancelled = true;
}

}  // namespace askisi
