// Wronganswer: the panel's hide timer.
#include "game/records/Wronganswer.h"

#include "engine/core/SceneObject.h"

// Each enabling starts a routine that deactivates the owning object 1 second later, without
// holding up the caller.
void Wronganswer::OnEnable() {
  DisableAfterDelay();
}

askisi::TimedRoutine Wronganswer::DisableAfterDelay() {
  co_await askisi::WaitSeconds{1.0f};
  Owner().SetActive(false);
}

void Wronganswer::Describe(askisi::TypeDescriber<Wronganswer>&) {}
