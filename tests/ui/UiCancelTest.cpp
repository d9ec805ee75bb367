// CancelHandler: the Cancel button closes what shows it, and the press that showed it does not.
#include <gtest/gtest.h>

#include "engine/ui/CancelHandler.h"
#include "tests/ui/UiFixture.h"

using namespace askisi;

namespace {

// A game that pauses on Cancel the way the matching game does: it shows its menu and hides itself,
// so its own frame step no longer sees the key.
class Pauser : public Component {
 public:
  SceneObject* menu = nullptr;
  int pauses = 0;
  void OnUpdate() override {
    if (!Engine::Current().input.GetButtonDown("Cancel")) return;
    ++pauses;
    menu->SetActive(true);
    Owner().SetActive(false);
  }
};

using CancelTest = ui_test::UiTest;

TEST_F(CancelTest, EscapeOpensAndClosesThePauseMenuOnePressEach) {
  SceneObject* game = engine.CreateObject("Game");
  auto* pauser = game->AddComponent<Pauser>();
  SceneObject* menu = Element("PauseMenu", {640, 360}, {400, 300});
  menu->SetActive(false);  // its handler is made when the menu first shows
  pauser->menu = menu;
  int resumes = 0;
  engine.RunPendingStarts();

  auto press = [&](Key k) {
    engine.input.SetKey(k, true);
    Frame();
    engine.input.SetKey(k, false);
    Frame();
  };
  struct Step {
    const char* what;
    Key key;
    bool menuShown;
    int pauses, resumes;
  };
  const Step steps[] = {
      {"Escape pauses, and the same press does not resume", Key::Escape, true, 1, 0},
      {"Escape on the menu resumes, and does not pause again", Key::Escape, false, 1, 1},
      {"a second pause, the handler made already", Key::Escape, true, 2, 1},
      {"another key leaves the menu open", Key::Return, true, 2, 1},
      {"a pad's B resumes", Key::PadB, false, 2, 2},
  };
  for (const Step& s : steps) {
    if (CancelHandler* h = menu->GetComponent<CancelHandler>(); !h) {
      h = menu->AddComponent<CancelHandler>();
      h->onCancel.AddListener([&] {
        ++resumes;
        menu->SetActive(false);
        game->SetActive(true);
      });
    }
    press(s.key);
    EXPECT_EQ(menu->ActiveSelf(), s.menuShown) << s.what;
    EXPECT_EQ(game->ActiveSelf(), !s.menuShown) << s.what;
    EXPECT_EQ(pauser->pauses, s.pauses) << s.what;
    EXPECT_EQ(resumes, s.resumes) << s.what;
  }
}

TEST_F(CancelTest, HandlerListensToItsOwnButtonOnlyWhileShown) {
  SceneObject* dialog = Element("Dialog", {640, 360}, {400, 300});
  auto* h = dialog->AddComponent<CancelHandler>();
  h->button = "Submit";
  int calls = 0;
  h->onCancel.AddListener([&] { ++calls; });
  engine.RunPendingStarts();
  Frame();
  Tap("Cancel");
  EXPECT_EQ(calls, 0) << "not its button";
  Tap("Submit");
  EXPECT_EQ(calls, 1);
  dialog->SetActive(false);
  Tap("Submit");
  EXPECT_EQ(calls, 1) << "hidden";
}

}  // namespace
