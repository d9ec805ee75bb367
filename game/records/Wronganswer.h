// Wronganswer: the "wrong answer" feedback panel; each time it is shown it hides itself again after
// 1.0 s of scaled game time.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/TimedRoutine.h"
#include "engine/reflect/TypeRegistry.h"

class Wronganswer : public askisi::Component {
 public:
  void OnEnable() override;

  static void Describe(askisi::TypeDescriber<Wronganswer>& d);

 private:
  // Hiding the panel ends this routine, so every showing waits the full time afresh.
  askisi::TimedRoutine DisableAfterDelay();
};
