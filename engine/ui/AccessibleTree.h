// The accessible tree of the scene in play: what a screen reader is told of each thing a learner
// can press, and the changes since it was last told.
//   AccessibleNodes(engine)   every shown selectable (and what the game adds) with role, name, state, rect
//   AccessibleMirror          keeps the last tree and gives only what changed
//   AccessibleName            a scene file's name for a button with no words on it (an icon)
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/Value.h"

namespace askisi {

class Engine;
class SceneObject;

enum class AccessibleRole { Button = 0, Toggle = 1, Slider = 2, TextField = 3 };
const char* RoleName(AccessibleRole role);

struct AccessibleNode {
  uint64_t id = 0;   // the scene object's id: stable while it lives
  std::string path;  // its root path, for tests and for people reading a dump
  AccessibleRole role = AccessibleRole::Button;
  std::string name;       // what a screen reader says for it, the learner's language
  std::string value;      // a text field's text
  bool disabled = false;  // shown but not for pressing (a matched card)
  bool pickable = false;  // the learner picks it and it stays picked (a card, a piece): pressed or not
  bool selected = false;  // picked and waiting for its partner, or held
  bool checked = false;   // a toggle that is on
  Rect2 rect;             // on the screen, in the engine's pixels (y up from the bottom)

  bool operator==(const AccessibleNode& o) const;
};

// A name for a selectable with no text or picture word of its own (an icon button), from the
// scene file: { "type": "AccessibleName", "name": "Πίσω" }.
class AccessibleName : public Component {
 public:
  std::string name;
  static void Describe(TypeDescriber<AccessibleName>& d);
};

// What the game knows of an object and the engine does not (a card's word, a toggle's state, which
// panel a piece rests on): called for every node after the engine's own rules, it may change any
// field; clearing the name leaves the name the engine found. Return false to leave the node out.
using AccessibleDescriber = std::function<bool(const SceneObject&, AccessibleNode&)>;
// Things the learner acts on that are not selectables (the panels a piece is dropped on): the game
// appends them, each with what activating it does.
struct AccessibleExtra {
  AccessibleNode node;
  std::function<void()> activate;
};
using AccessibleExtras = std::function<void(Engine&, std::vector<AccessibleExtra>&)>;

void AddAccessibleDescriber(AccessibleDescriber describer);
void AddAccessibleExtras(AccessibleExtras extras);

// The name the engine finds for an object (no game rules): its AccessibleName, else the text of
// the labels shown at or under it (not under a selectable of its own), else the word of the
// picture a child shows. "" when none.
std::string FoundName(const SceneObject& object);
// FoundName as the scene file gives it, whether or not its parts are shown now: for checking a
// scene before it plays.
std::string AuthoredName(const SceneObject& object);
// The text of the labels shown at or under `object`, not under a selectable below it.
std::string ShownWords(const SceneObject& object);
// Every shown selectable of the scene in play and of the kept objects, in scene order, then what
// the game adds. A selectable that is hidden, outside the screen or covered by something drawn
// over its middle (a modal window's blocker) is left out: the learner cannot reach it either.
std::vector<AccessibleNode> AccessibleNodes(Engine& engine);

// The changes from one tree to the next, and how they are said to the page.
struct AccessibleChanges {
  std::vector<AccessibleNode> set;  // new or changed nodes, whole
  std::vector<uint64_t> removed;    // ids gone
  std::vector<uint64_t> order;      // every id in order, when the order or the set of ids changed
  bool orderChanged = false;
  uint64_t focus = 0;  // the game's selection (0: none), when it changed
  bool focusChanged = false;
  bool Empty() const { return set.empty() && removed.empty() && !orderChanged && !focusChanged; }
  // {"set":[{id,path,role,name,value,disabled,pickable,selected,checked,x,y,w,h}],"removed":[…],
  //  "order":[…],"focus":id}; keys left out when they have nothing to say.
  Json ToJson() const;
};

class AccessibleMirror {
 public:
  // The tree of this frame against the one last given; the first call gives every node.
  AccessibleChanges Update(std::vector<AccessibleNode> now, uint64_t focus);
  // Forgets what was given, so the next Update gives everything (a page that lost its layer).
  void Reset();
  const std::vector<AccessibleNode>& Nodes() const { return last_; }

 private:
  std::vector<AccessibleNode> last_;
  uint64_t focus_ = 0;
  bool given_ = false;
};

// The page's side: the learner focused or activated the element of node `id`.
// Focus makes it the game's selection; activating it is Submit on it (a button's click, a text
// field's focus, a piece taken up) or the game's own action for an extra. False when there is no
// such node in the tree now.
bool FocusAccessible(Engine& engine, uint64_t id);
bool ActivateAccessible(Engine& engine, uint64_t id);

}  // namespace askisi
