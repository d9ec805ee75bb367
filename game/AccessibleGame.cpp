// The game's describers of the accessible tree. They read the components' public state only, so
// the tree follows the game without the game telling it anything.
#include "game/AccessibleGame.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/scenefile/SceneChecks.h"
#include "engine/ui/AccessibleTree.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextInputField.h"
#include "engine/ui/UiSystem.h"
#include "game/dragdrop/DragDropManager.h"
#include "game/dragdrop/DropTally.h"
#include "game/dragdrop/KeyboardDragDrop.h"
#include "game/dragdrop/ObjectSettings.h"
#include "game/dragdrop/PanelSettings.h"
#include "game/highscore/UI_InputWindow.h"
#include "game/matching/SpeakText.h"
#include "game/matching/ZRBButton.h"
#include "game/matching/ZRBGameController.h"
#include "game/matching/ZRBPlaySound.h"
#include "game/matching/ZRBToggleMusic.h"
#include "game/matching/ZRBToggleSound.h"

namespace {

using askisi::AccessibleNode;
using askisi::SceneObject;

// One line, as a screen reader says it.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return text;
}

// A matching card: the word it says when picked (a sound card has none: it is named by its place
// among the sound cards), matched cards disabled, the first pick selected.
void Card(const SceneObject& o, AccessibleNode& node) {
  const auto* flag = o.GetComponent<ZRBButton>();
  if (!flag) return;
  node.pickable = true;
  if (const auto* word = o.GetComponent<Zorbel::SpeakWord>(); word && !word->Word().empty())
    node.name = word->Word();
  if (node.name.empty() && o.GetComponent<Zorbel::ZRBPlaySound>()) {
    int place = 1;
    if (const SceneObject* parent = o.Parent())
      for (const SceneObject* sibling : parent->Children()) {
        if (sibling == &o) break;
        if (sibling->ActiveSelf() && sibling->GetComponent<Zorbel::ZRBPlaySound>()) ++place;
      }
    node.name = "Ήχος " + std::to_string(place);
  }
  if (!flag->isActive) node.disabled = true;
  if (auto* c = askisi::Engine::Current().FindComponent<Zorbel::ZRBGameController>())
    node.selected = !c->firstOfPair && c->firstObject && c->firstObject.get() == &o.GetPlacement();
}

// The panel a piece rests on, by the words the panel shows (its Id when it shows none).
std::string PanelName(const PanelSettings& panel) {
  std::string name = askisi::FoundName(panel.Owner());
  return name.empty() ? panel.Id : name;
}

void Piece(const SceneObject& o, AccessibleNode& node) {
  const auto* piece = o.GetComponent<ObjectSettings>();
  DragDropManager* ddm = DragDropManager::DDM.get();
  if (!piece || !ddm) return;
  node.pickable = true;
  // On its way back from a refused drop it cannot be taken, as under a finger.
  if (!piece->CanPickUp()) node.disabled = true;
  const std::string on = DragDropManager::GetObjectPanel(piece->Id);
  for (const auto& panel : ddm->AllPanels)
    if (panel && !on.empty() && panel->Id == on && !panel->Owner().GetComponent<ObjectSettings>()) {
      node.name = askisi::FoundName(o) + ", στο πλαίσιο «" + PanelName(*panel) + "»";
      break;
    }
  if (auto* keys = askisi::Engine::Current().FindComponent<KeyboardDragDrop>())
    node.selected = !keys->heldId.empty() && keys->heldId == piece->Id;
}

// The input window a text field is in, or none: the window names its field by its title
// («Όνομά σου»), which it is given when shown.
const UI_InputWindow* WindowOf(const SceneObject& o) {
  for (const SceneObject* up = o.Parent(); up; up = up->Parent())
    if (const auto* window = up->GetComponent<UI_InputWindow>()) return window;
  return nullptr;
}

std::string WindowTitleOf(const SceneObject& o) {
  const UI_InputWindow* window = WindowOf(o);
  return window && window->titleText ? OneLine(window->titleText->text) : std::string();
}

bool Describe(const SceneObject& o, AccessibleNode& node) {
  if (node.role == askisi::AccessibleRole::TextField && node.name.empty()) node.name = WindowTitleOf(o);
  Card(o, node);
  Piece(o, node);
  if (const auto* toggle = o.GetComponent<Zorbel::Types::ZRBToggleSound>()) {
    node.role = askisi::AccessibleRole::Toggle;
    node.name = "Ήχος";
    node.checked = toggle->currentState != toggle->volumeOff;
  }
  if (const auto* toggle = o.GetComponent<Zorbel::Types::ZRBToggleMusic>()) {
    node.role = askisi::AccessibleRole::Toggle;
    if (node.name.empty()) node.name = "Μουσική";
    node.checked = toggle->musicOn;
  }
  if (const auto* speak = o.GetComponent<Zorbel::SpeakText>(); speak && node.name.empty()) {
    const std::string spoken = OneLine(speak->SpokenText());
    node.name = spoken.empty() ? "Άκουσε" : "Άκουσε: " + spoken;
  }
  return true;
}

// The panels of the drag-and-drop screen, each dropping the piece in hand on itself; without a
// piece in hand they are there to read, not to press.
void Panels(askisi::Engine& engine, std::vector<askisi::AccessibleExtra>& out) {
  DragDropManager* ddm = DragDropManager::DDM.get();
  auto* keys = engine.FindComponent<KeyboardDragDrop>();
  if (!ddm || !engine.InPlay(*ddm)) return;
  // Once every piece is placed the end panel is over the screen, and the panels are done with.
  for (DropTally* tally : engine.FindComponents<DropTally>())
    if (tally->done && tally->donePanel && tally->donePanel->ActiveInHierarchy()) return;
  askisi::Ref<KeyboardDragDrop> keysRef(keys);
  // The piece in hand lies under what catches a tap anywhere else (which puts it back), so the
  // walk leaves it out; it stays in the tree, held, and pressing it again puts it back.
  if (ObjectSettings* held = keys ? keys->Held() : nullptr)
    if (askisi::UiRect* rect = held->Owner().GetUiRect()) {
      askisi::AccessibleExtra e;
      e.node.id = held->Owner().Id();
      e.node.path = held->Owner().Path();
      e.node.name = askisi::FoundName(held->Owner());
      e.node.rect = askisi::ScreenRectOf(*rect);
      e.node.pickable = e.node.selected = true;
      e.activate = [keysRef] {
        if (keysRef) keysRef->PutBack();
      };
      out.push_back(std::move(e));
    }
  for (size_t i = 0; i < ddm->AllPanels.size(); ++i) {
    PanelSettings* panel = ddm->AllPanels[i].get();
    if (!panel || !panel->IsActiveAndEnabled()) continue;
    askisi::UiRect* rect = panel->Owner().GetUiRect();
    if (!rect) continue;
    askisi::AccessibleExtra e;
    e.node.id = panel->Owner().Id();
    e.node.path = panel->Owner().Path();
    e.node.name = "Πλαίσιο «" + PanelName(*panel) + "»";
    e.node.rect = askisi::ScreenRectOf(*rect);
    e.node.disabled = !keys || keys->heldId.empty();
    const int index = static_cast<int>(i);
    e.activate = [keysRef, index] {
      if (keysRef) keysRef->DropOn(index);
    };
    out.push_back(std::move(e));
  }
}

// A button a screen reader would have to call "button": nothing in the file names it, and the game
// does not either (it names the cards it fills, the sound toggle and the speaker buttons).
void CheckButtonNames(const askisi::Scene& scene, const std::string& file, const std::filesystem::path&,
                      std::vector<askisi::ContentProblem>& problems) {
  scene.Visit([&](SceneObject* o) {
    auto* s = o->GetComponent<askisi::Selectable>();
    if (!s || o->GetComponent<ZRBButton>() || o->GetComponent<Zorbel::Types::ZRBToggleSound>() ||
        o->GetComponent<Zorbel::Types::ZRBToggleMusic>() || o->GetComponent<Zorbel::SpeakText>())
      return true;
    std::string name = askisi::AuthoredName(*o);
    if (auto* field = s->As<askisi::TextInputField>()) {
      auto* given = o->GetComponent<askisi::AccessibleName>();
      name = given ? given->name : "";
      if (name.empty() && field->placeholder) name = askisi::AuthoredName(*field->placeholder.get());
      if (name.empty() && WindowOf(*o)) return true;
    }
    if (name.empty())
      problems.push_back({file, "object '" + o->Path() + "'",
                          "warning: a button or text field with no name for a screen reader (no label text, "
                          "no picture named "
                          "by its word, no AccessibleName); add { \"type\": \"AccessibleName\", \"name\": "
                          "\"…\" } saying what it does"});
    return true;
  });
}

}  // namespace

void InstallAccessibleGame() {
  static bool done = false;
  if (done) return;
  done = true;
  askisi::AddAccessibleDescriber(Describe);
  askisi::AddAccessibleExtras(Panels);
  askisi::AddSceneCheck(CheckButtonNames);
}
