// Rightanswer: the panel's hide timer.
#include "game/records/Rightanswer.h"

#include "engine/core/SceneObject.h"

// Each enabling starts a routine that deactivates the owning object 1.5 seconds later; nothing
// here waits for it.
void Rightanswer::OnEnable() {
  DisableAfterDelay();
}

askisi::TimedRoutine Rightanswer::DisableAfterDelay() {
  co_await askisi::WaitSeconds{1.5f};
  Owner().SetActive(false);
}

void Rightanswer::Describe(askisi::TypeDescriber<Rightanswer>&) {}
