// LrsQueueLabel: the count is a query of the queue's table, read twice a second rather than
// every frame.
#include "game/lrs/LrsQueueLabel.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/lrs/LrsService.h"

namespace {
// Replaces every "{count}" in the text. Digits cannot form the key again, so searching on from the
// same position ends.
std::string WithCount(std::string text, int32_t count) {
  const std::string key = "{count}";
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at))
    text.replace(at, key.size(), std::to_string(count));
  return text;
}
}  // namespace

void LrsQueueLabel::OnStart() {
  Refresh();
}

void LrsQueueLabel::OnUpdate() {
  const double now = askisi::Engine::Current().clock.unscaledTime;
  // A negative lastRead_ means no read has happened yet, and then the half second is not waited
  // for.
  if (lastRead_ >= 0 && now - lastRead_ < 0.5) return;
  Refresh();
}

// Tells how long until OnUpdate has work again: after a read at 10.0, a call at 10.2 gives 0.3 and
// a call at 10.7 gives 0. It must use the same clock and interval as OnUpdate.
double LrsQueueLabel::QuietFor() const {
  if (lastRead_ < 0) return 0;
  const double next = lastRead_ + 0.5 - askisi::Engine::Current().clock.unscaledTime;
  return next > 0 ? next : 0;
}

void LrsQueueLabel::Refresh() {
  lastRead_ = askisi::Engine::Current().clock.unscaledTime;
  askisi::LrsService* service = askisi::LrsService::Current();
  // Without a service the count is 0, which empties the label just as an empty queue does.
  waiting = service ? static_cast<int32_t>(service->Waiting()) : 0;
  overBound = service && service->OverBound();
  askisi::TextLabel* target = label ? label.get() : Owner().GetComponent<askisi::TextLabel>();
  // waiting and overBound are already updated at this point, so they stay current even where there
  // is no label to write.
  if (!target) return;
  target->text = waiting == 0 ? std::string() : WithCount(overBound ? overBoundText : waitingText, waiting);
}

void LrsQueueLabel::Describe(askisi::TypeDescriber<LrsQueueLabel>& d) {
  d.Field("label", &LrsQueueLabel::label)
      .Help("the text label written to; none: the one on this object")
      .Field("waitingText", &LrsQueueLabel::waitingText)
      .Help("shown while results wait for the learning record store; {count} is how many")
      .Field("overBoundText", &LrsQueueLabel::overBoundText)
      .Help("shown instead when more wait than the queue's bound")
      .State("waiting", &LrsQueueLabel::waiting)
      .State("overBound", &LrsQueueLabel::overBound)
      .Operation("Refresh", &LrsQueueLabel::Refresh);
}

void RegisterLrsTypes(askisi::TypeRegistry& r) {
  r.Add<LrsQueueLabel>("LrsQueueLabel");
}
