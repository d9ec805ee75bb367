// CancelHandler: the Cancel button's event list.
#include "engine/ui/CancelHandler.h"

#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"

namespace askisi {

void CancelHandler::OnEnable() {
  shownInFrame_ = Engine::Current().clock.frameCount;
}

void CancelHandler::OnUpdate() {
  Engine& engine = Engine::Current();
  // Enabled in frame 120, the handler ignores the button for the rest of that frame and first
  // reads it in 121; every later enable starts this wait again.
  if (engine.clock.frameCount == shownInFrame_) return;
  if (engine.input.GetButtonDown(button)) onCancel.Invoke();
}

void CancelHandler::Describe(TypeDescriber<CancelHandler>& d) {
  d.Field("onCancel", &CancelHandler::onCancel).Field("button", &CancelHandler::button);
}

}  // namespace askisi
