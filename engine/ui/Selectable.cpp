// Selectable: the registry of live selectables the event system navigates between.
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace askisi {

const EnumNames& DescribeEnum(SelectionState) {
  static const EnumNames n{
      "SelectionState",
      {{"Normal", 0}, {"Highlighted", 1}, {"Pressed", 2}, {"Selected", 3}, {"Disabled", 4}}};
  return n;
}

const EnumNames& DescribeEnum(SelectableTransition) {
  static const EnumNames n{"SelectableTransition", {{"None", 0}, {"ColorTint", 1}}};
  return n;
}

namespace {
// Every constructed selectable is in the InstanceList; All() filters the live ones from it. This
// moves whenever that list changes, so that All() can tell that its last answer still holds.
uint64_t knownChanges = 0;
}  // namespace

Selectable::Selectable() {
  ++knownChanges;
}
Selectable::Selectable(const Selectable& o)
    : Component(o),
      InstanceList<Selectable>(o),
      interactable(o.interactable),
      transition(o.transition),
      targetGraphic(o.targetGraphic),
      normalColor(o.normalColor),
      highlightedColor(o.highlightedColor),
      pressedColor(o.pressedColor),
      selectedColor(o.selectedColor),
      disabledColor(o.disabledColor),
      fadeDuration(o.fadeDuration),
      state(o.state) {
  ++knownChanges;
}
Selectable::~Selectable() {
  ++knownChanges;
}

// The list is replaced only when its members changed, so that code iterating it may call All()
// again (focusing a field does) without the iteration breaking. What decides membership and order
// (creation, owner, destruction mark) only changes with the tree's shape or the known list, so
// the last answer is reused until one of them moves.
const std::vector<Selectable*>& Selectable::All() {
  static std::vector<Selectable*> live;
  static uint64_t treeSeen = 0, knownSeen = 0;
  static bool answered = false;
  if (answered && treeSeen == SceneObject::TreeVersion() && knownSeen == knownChanges) return live;
  answered = true;
  treeSeen = SceneObject::TreeVersion();
  knownSeen = knownChanges;
  std::vector<Selectable*> now;
  ForEach([&](Selectable* s) {
    if (s->Created() && s->OwnerPtr() && !s->Owner().MarkedForDestruction()) now.push_back(s);
  });
  std::sort(now.begin(), now.end(),
            [](const Selectable* a, const Selectable* b) { return a->CreationOrder() < b->CreationOrder(); });
  if (now != live) live = std::move(now);
  return live;
}

// Membership follows construction and destruction, so these steps have nothing left to do; they
// stay so that subclasses calling the base steps keep working.
void Selectable::OnCreate() {}
void Selectable::OnDestroy() {}

Graphic* Selectable::TintedGraphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  if (!OwnerPtr()) return nullptr;
  const uint64_t tree = SceneObject::TreeVersion();
  if (ownGraphicTree_ != tree) {
    Graphic* found = Owner().GetComponent<Image>();
    if (!found) found = Owner().GetComponent<Graphic>();
    ownGraphic_ = found;
    ownGraphicTree_ = tree;
  }
  return ownGraphic_.get();
}

Color Selectable::StateColor(SelectionState s) const {
  switch (s) {
    case SelectionState::Highlighted:
      return highlightedColor;
    case SelectionState::Pressed:
      return pressedColor;
    case SelectionState::Selected:
      return selectedColor;
    case SelectionState::Disabled:
      return disabledColor;
    case SelectionState::Normal:
      break;
  }
  return normalColor;
}

void Selectable::ShowState(SelectionState s, float seconds, int64_t frame) {
  Color target = transition == SelectableTransition::ColorTint ? StateColor(s) : Color{1, 1, 1, 1};
  // Shown again (or new), it takes its state's colour at once rather than fading from a stale one.
  if (frame != lastFrame_ + 1 || !(fadeDuration > 0)) {
    shown_ = from_ = target;
    fade_ = 1;
  } else if (s != state) {
    from_ = shown_;
    fade_ = 0;
  }
  lastFrame_ = frame;
  state = s;
  if (fade_ < 1) fade_ = std::min(1.0f, fade_ + (seconds > 0 ? seconds / fadeDuration : 0));
  auto mix = [&](float a, float b) { return a + (b - a) * fade_; };
  shown_ = {mix(from_.r, target.r), mix(from_.g, target.g), mix(from_.b, target.b), mix(from_.a, target.a)};
  if (Graphic* g = TintedGraphic()) g->stateTint = shown_;
}

void Selectable::Describe(TypeDescriber<Selectable>& d) {
  d.Field("interactable", &Selectable::interactable)
      .Field("transition", &Selectable::transition)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("normalColor", &Selectable::normalColor)
      .Field("highlightedColor", &Selectable::highlightedColor)
      .Field("pressedColor", &Selectable::pressedColor)
      .Field("selectedColor", &Selectable::selectedColor)
      .Field("disabledColor", &Selectable::disabledColor)
      .Field("fadeDuration", &Selectable::fadeDuration)
      .State("state", &Selectable::state);
}

}  // namespace askisi
