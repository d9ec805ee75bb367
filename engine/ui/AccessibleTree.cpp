// The accessible tree: the walk of the shown selectables, the names found for them, and the
// difference from one frame's tree to the next.
#include "engine/ui/AccessibleTree.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextInputField.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"

namespace askisi {
namespace {

std::vector<AccessibleDescriber>& Describers() {
  static std::vector<AccessibleDescriber> list;
  return list;
}
std::vector<AccessibleExtras>& ExtrasMakers() {
  static std::vector<AccessibleExtras> list;
  return list;
}

// A label's text as the learner reads it: rich-text tags dropped, line breaks and runs of spaces
// made one space.
std::string Plain(const TextLabel& label) {
  std::string out;
  bool inTag = false, space = false;
  for (char ch : label.text) {
    if (label.richText && ch == '<') inTag = true;
    if (inTag) {
      if (ch == '>') inTag = false;
      continue;
    }
    if (ch == ' ' || ch == '\n' || ch == '\t' || ch == '\r') {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += ch;
  }
  return out;
}

bool Shown(const Graphic& g) {
  return g.enabled && g.color.a > 0.01f;
}

// The texts of the labels shown at or under `o`, in scene order, not under a selectable of its own
// (a button inside a card names itself).
// With `shownOnly` off, what the file gives whether or not it is shown now (a page shown later).
void CollectText(const SceneObject& o, bool root, std::string& out, bool shownOnly = true) {
  if (!root && ((shownOnly && !o.ActiveSelf()) || o.GetComponent<Selectable>())) return;
  for (TextLabel* label : o.GetComponents<TextLabel>()) {
    if (shownOnly && !Shown(*label)) continue;
    std::string text = Plain(*label);
    if (text.empty()) continue;
    if (!out.empty()) out += ' ';
    out += text;
  }
  for (const SceneObject* child : o.Children())
    CollectText(*child, false, out, shownOnly);
}

// A picture's name is a word only when it is written in the learner's language: the pictures of
// words are named by them (κύκλος.png), while the icons' file names (back.png) are for authors.
bool IsWord(const std::string& name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The word of the deepest shown picture under `o` (its own Image is its background).
void DeepestPicture(const SceneObject& o, int depth, int& bestDepth, std::string& word,
                    bool shownOnly = true) {
  if (depth > 0 && ((shownOnly && !o.ActiveSelf()) || o.GetComponent<Selectable>())) return;
  if (depth > 0)
    for (Image* image : o.GetComponents<Image>())
      if ((!shownOnly || Shown(*image)) && image->picture && IsWord(image->picture->name) &&
          depth > bestDepth) {
        bestDepth = depth;
        word = image->picture->name;
      }
  for (const SceneObject* child : o.Children())
    DeepestPicture(*child, depth + 1, bestDepth, word, shownOnly);
}

std::string NameOf(const SceneObject& object, bool shownOnly) {
  if (auto* given = object.GetComponent<AccessibleName>(); given && !given->name.empty()) return given->name;
  std::string text;
  CollectText(object, true, text, shownOnly);
  if (!text.empty()) return text;
  int depth = 0;
  DeepestPicture(object, 0, depth, text, shownOnly);
  return text;
}

bool Inside(const SceneObject* o, const SceneObject* ancestor) {
  for (; o; o = o->Parent())
    if (o == ancestor) return true;
  return false;
}

// The screen rectangle cut to the screen; empty when nothing of it is on the screen.
Rect2 OnScreen(Rect2 r, Vec2 screen) {
  float x0 = std::max(r.x, 0.0f), y0 = std::max(r.y, 0.0f);
  float x1 = std::min(r.x + r.width, screen.x), y1 = std::min(r.y + r.height, screen.y);
  if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

// Something of another branch drawn over the middle takes a press there: a modal window's
// blocker over the buttons below it.
bool Covered(Engine& engine, const SceneObject& o, Rect2 r) {
  SceneObject* hit = TopmostHit(engine, {r.x + r.width / 2, r.y + r.height / 2});
  return hit && !Inside(hit, &o) && !Inside(&o, hit);
}

void Describe(const SceneObject& o, AccessibleNode& node, bool& keep) {
  for (const AccessibleDescriber& d : Describers()) {
    std::string found = node.name;
    if (!d(o, node)) keep = false;
    if (node.name.empty()) node.name = found;
  }
}

struct Walk {
  std::vector<AccessibleNode> nodes;
  std::vector<AccessibleExtra> extras;
};

Walk WalkTree(Engine& engine, bool withExtras) {
  Walk walk;
  engine.ForEachObject([&](SceneObject* o) {
    if (!o->ActiveSelf()) return false;
    Selectable* s = o->GetComponent<Selectable>();
    UiRect* rect = s && s->IsActiveAndEnabled() ? o->GetComponent<UiRect>() : nullptr;
    if (!rect) return true;
    AccessibleNode node;
    node.rect = OnScreen(ScreenRectOf(*rect), engine.screenSize);
    if (node.rect.width <= 0 || Covered(engine, *o, node.rect)) return true;
    node.id = o->Id();
    node.path = o->Path();
    node.name = FoundName(*o);
    node.disabled = !s->interactable;
    if (auto* field = s->As<TextInputField>()) {
      node.role = AccessibleRole::TextField;
      node.value = field->text;
      // The label that shows the text is not the field's name; its placeholder's words are.
      auto* given = o->GetComponent<AccessibleName>();
      node.name = given ? given->name : "";
      if (node.name.empty() && field->placeholder) {
        for (TextLabel* label : field->placeholder->GetComponents<TextLabel>())
          if (node.name.empty()) node.name = Plain(*label);
      }
    }
    bool keep = true;
    Describe(*o, node, keep);
    if (keep) walk.nodes.push_back(std::move(node));
    return true;
  });
  if (withExtras) {
    for (const AccessibleExtras& make : ExtrasMakers())
      make(engine, walk.extras);
    for (AccessibleExtra& e : walk.extras) {
      e.node.rect = OnScreen(e.node.rect, engine.screenSize);
      if (e.node.rect.width > 0) walk.nodes.push_back(e.node);
    }
  }
  return walk;
}

SceneObject* ObjectWithId(Engine& engine, uint64_t id) {
  SceneObject* found = nullptr;
  engine.ForEachObject([&](SceneObject* o) {
    if (found || !o->ActiveSelf()) return false;
    if (o->Id() == id) found = o;
    return !found;
  });
  return found;
}

Json NodeJson(const AccessibleNode& n) {
  Json j{{"id", n.id}, {"path", n.path}, {"role", RoleName(n.role)}, {"name", n.name}};
  if (n.role == AccessibleRole::TextField || !n.value.empty()) j["value"] = n.value;
  j["disabled"] = n.disabled;
  j["pickable"] = n.pickable;
  j["selected"] = n.selected;
  j["checked"] = n.checked;
  j["x"] = n.rect.x;
  j["y"] = n.rect.y;
  j["w"] = n.rect.width;
  j["h"] = n.rect.height;
  return j;
}

}  // namespace

const char* RoleName(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::Toggle:
      return "toggle";
    case AccessibleRole::Slider:
      return "slider";
    case AccessibleRole::TextField:
      return "textfield";
    case AccessibleRole::Button:
      break;
  }
  return "button";
}

bool AccessibleNode::operator==(const AccessibleNode& o) const {
  return id == o.id && path == o.path && role == o.role && name == o.name && value == o.value &&
         disabled == o.disabled && pickable == o.pickable && selected == o.selected && checked == o.checked &&
         rect.x == o.rect.x && rect.y == o.rect.y && rect.width == o.rect.width &&
         rect.height == o.rect.height;
}

void AccessibleName::Describe(TypeDescriber<AccessibleName>& d) {
  d.Field("name", &AccessibleName::name)
      .Help("what a screen reader says for this button when it shows no words (an icon): «Πίσω»");
}

void AddAccessibleDescriber(AccessibleDescriber describer) {
  Describers().push_back(std::move(describer));
}

void AddAccessibleExtras(AccessibleExtras extras) {
  ExtrasMakers().push_back(std::move(extras));
}

std::string FoundName(const SceneObject& object) {
  return NameOf(object, true);
}

std::string AuthoredName(const SceneObject& object) {
  return NameOf(object, false);
}

std::string ShownWords(const SceneObject& object) {
  std::string text;
  CollectText(object, true, text);
  return text;
}

std::vector<AccessibleNode> AccessibleNodes(Engine& engine) {
  return WalkTree(engine, true).nodes;
}

Json AccessibleChanges::ToJson() const {
  Json j = Json::object();
  if (!set.empty()) {
    j["set"] = Json::array();
    for (const AccessibleNode& n : set)
      j["set"].push_back(NodeJson(n));
  }
  if (!removed.empty()) j["removed"] = removed;
  if (orderChanged) j["order"] = order;
  if (focusChanged) j["focus"] = focus;
  return j;
}

AccessibleChanges AccessibleMirror::Update(std::vector<AccessibleNode> now, uint64_t focus) {
  AccessibleChanges c;
  std::unordered_map<uint64_t, const AccessibleNode*> before;
  for (const AccessibleNode& n : last_)
    before[n.id] = &n;
  std::unordered_set<uint64_t> ids;
  for (const AccessibleNode& n : now) {
    ids.insert(n.id);
    auto it = before.find(n.id);
    if (!given_ || it == before.end() || !(*it->second == n)) c.set.push_back(n);
  }
  for (const AccessibleNode& n : last_)
    if (!ids.count(n.id)) c.removed.push_back(n.id);
  bool sameOrder = given_ && now.size() == last_.size() &&
                   std::equal(now.begin(), now.end(), last_.begin(),
                              [](const AccessibleNode& a, const AccessibleNode& b) { return a.id == b.id; });
  if (!sameOrder) {
    c.orderChanged = true;
    for (const AccessibleNode& n : now)
      c.order.push_back(n.id);
  }
  // The selection is said only when it is in the tree: the page cannot focus what it lacks.
  if (!ids.count(focus)) focus = 0;
  if (!given_ || focus != focus_) {
    c.focusChanged = true;
    c.focus = focus;
  }
  last_ = std::move(now);
  focus_ = focus;
  given_ = true;
  return c;
}

void AccessibleMirror::Reset() {
  last_.clear();
  focus_ = 0;
  given_ = false;
}

bool FocusAccessible(Engine& engine, uint64_t id) {
  SceneObject* o = ObjectWithId(engine, id);
  Selectable* s = o ? o->GetComponent<Selectable>() : nullptr;
  EventSystem* es = EventSystem::Current();
  if (!s || !es) return false;
  if (es->Selected() != o) es->SetSelected(o);
  return true;
}

bool ActivateAccessible(Engine& engine, uint64_t id) {
  // What the game put in the tree itself goes first: it says what pressing it does now (a piece
  // in hand is put back, where Submit on the piece would do something else).
  for (AccessibleExtra& e : WalkTree(engine, true).extras)
    if (e.node.id == id && e.activate) {
      engine.Guard(nullptr, "activation", e.activate);
      return true;
    }
  SceneObject* o = ObjectWithId(engine, id);
  Selectable* s = o ? o->GetComponent<Selectable>() : nullptr;
  if (!s || !s->IsSelectable()) return false;
  if (EventSystem* es = EventSystem::Current()) es->SetSelected(o);
  Ref<Selectable> alive(s);
  engine.Guard(s, "activation", [&] {
    if (alive) alive->OnSubmit();
  });
  return true;
}

}  // namespace askisi
