// UI_Testing: the three steps of a submission, each the callback of the one before.
#include "game/highscore/UI_Testing.h"

#include <stdexcept>

#include "engine/core/Placement.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/highscore/UI_Blocker.h"
#include "game/highscore/UI_InputWindow.h"

namespace {
// Every capital but H (which therefore cannot be typed); Y before W makes no difference.
const char* const kNameCharacters = "ABCDEFGIJKLMNOPQRSTUVXYWZ";
}  // namespace

void UI_Testing::OnStart() {
  askisi::Placement* p = GetPlacement().FindChild("submitScoreBtn");
  auto* button = p ? p->Owner().GetComponent<askisi::ClickButton>() : nullptr;
  if (!button) throw std::runtime_error("UI_Testing needs a child \"submitScoreBtn\" with a ClickButton");
  askisi::Ref<UI_Testing> self(this);
  button->callback = [self] {
    if (self) self->Submit();
  };
}

void UI_Testing::Submit() {
  UI_Blocker::Show_Static();
  askisi::Ref<UI_Testing> self(this);
  UI_InputWindow::Show_Static(
      "Score", 0, [] { UI_Blocker::Hide_Static(); },
      [self](int32_t score) {
        if (self) self->AskName(score);
      });
}

void UI_Testing::AskName(int32_t score) {
  askisi::Ref<UI_Testing> self(this);
  UI_InputWindow::Show_Static(
      "Player Name", "", kNameCharacters, 3, [] { UI_Blocker::Hide_Static(); },
      [self, score](const std::string& name) {
        if (self) self->AddEntry(score, name);
      });
}

void UI_Testing::AddEntry(int32_t score, const std::string& name) {
  UI_Blocker::Hide_Static();
  if (!highscoreTable) throw std::runtime_error("UI_Testing.highscoreTable is not set");
  highscoreTable->AddHighscoreEntry(score, name);
}

void UI_Testing::Describe(askisi::TypeDescriber<UI_Testing>& d) {
  d.Field("highscoreTable", &UI_Testing::highscoreTable);
}
