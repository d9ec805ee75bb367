// Timed routines: C++20 coroutines owned by a component. They run eagerly up to their first wait
// inside the starting call; the frame loop resumes them when their wait is over.
//   TimedRoutine                           the coroutine type, as in
//                                          `TimedRoutine LevelUp(float d) { co_await WaitSeconds{d}; ... }`
//   WaitSeconds, NextFrame, SurviveHiding  what a routine may co_await
#pragma once
#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>

#include "engine/core/Component.h"

namespace askisi {

struct WaitSeconds {
  float seconds;
};
struct NextFrame {};
// Keeps the routine going when its owner is hidden (it still ends when the owner is destroyed).
struct SurviveHiding {};

struct RoutineState;

class TimedRoutine {
 public:
  struct promise_type {
    std::shared_ptr<RoutineState> state;

    // A member coroutine of a component (or a function whose first parameter is one) is owned
    // by that component.
    template <class Self, class... Args>
    requires std::is_base_of_v<Component, std::remove_cvref_t<Self>>
    explicit promise_type(Self& self, Args&&...) : promise_type(static_cast<Component*>(&self)) {}
    promise_type() : promise_type(static_cast<Component*>(nullptr)) {}
    explicit promise_type(Component* owner);

    TimedRoutine get_return_object();
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept;
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    struct Awaiter {
      RoutineState* state;
      double seconds;
      bool nextFrame;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) const noexcept;
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(WaitSeconds w) noexcept { return {state.get(), w.seconds, false}; }
    Awaiter await_transform(NextFrame) noexcept { return {state.get(), 0, true}; }
    std::suspend_never await_transform(SurviveHiding) noexcept;
  };

  TimedRoutine() = default;
  explicit TimedRoutine(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  // True while the routine has not finished and has not been stopped.
  bool Running() const;
  // Ends the routine at its current wait.
  void Stop();

 private:
  std::shared_ptr<RoutineState> state_;
};

}  // namespace askisi
