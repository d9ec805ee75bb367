// A test bed for the high-score table and its prompts: scenes built in code and installed whole,
// an in-memory preference store, the UI frame system for typing, keys and clicks.
//   Canvas / Table (HighscoreTable) / highscoreEntryContainer / highscoreEntryTemplate / posText ...
//   Canvas / Flow (UI_Testing) / submitScoreBtn
//   Canvas / Blocker (UI_Blocker), Canvas / Window (UI_InputWindow) / okBtn, cancelBtn, titleText, inputField
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextInputField.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/highscore/HighscoreTable.h"
#include "game/highscore/UI_Blocker.h"
#include "game/highscore/UI_InputWindow.h"
#include "game/highscore/UI_Testing.h"

namespace highscore_test {

inline askisi::SceneObject* Add(askisi::Scene& s, const std::string& name,
                                askisi::SceneObject* parent = nullptr) {
  return s.Adopt(std::make_unique<askisi::SceneObject>(name, true), parent);
}

// The template's own colour of its texts; rows after the first keep it.
const askisi::Color kTemplateTextColour{0.2f, 0.2f, 0.2f, 1};

inline askisi::SceneObject* AddTable(askisi::Scene& s, askisi::SceneObject* parent) {
  askisi::SceneObject* table = Add(s, "Table", parent);
  askisi::SceneObject* container = Add(s, "highscoreEntryContainer", table);
  askisi::SceneObject* row = Add(s, "highscoreEntryTemplate", container);
  for (const char* text : {"posText", "scoreText", "nameText"}) {
    auto* label = Add(s, text, row)->AddComponent<askisi::TextLabel>();
    label->color = kTemplateTextColour;
    label->richText = true;
  }
  Add(s, "background", row)->AddComponent<askisi::Image>();
  Add(s, "trophy", row)->AddComponent<askisi::Image>();
  table->AddComponent<HighscoreTable>();
  return table;
}

inline void AddBlockerAndWindow(askisi::Scene& s, askisi::SceneObject* parent) {
  askisi::SceneObject* blocker = Add(s, "Blocker", parent);
  blocker->GetUiRect()->SetAnchors({0, 0, 1, 1});
  blocker->GetUiRect()->anchoredPosition = {12, 34};
  blocker->GetUiRect()->sizeDelta = {-50, -60};
  blocker->AddComponent<askisi::Image>();
  blocker->AddComponent<UI_Blocker>();

  askisi::SceneObject* window = Add(s, "Window", parent);
  window->GetUiRect()->sizeDelta = {600, 300};
  window->AddComponent<askisi::Image>();
  for (const char* b : {"okBtn", "cancelBtn"}) {
    askisi::SceneObject* button = Add(s, b, window);
    button->GetUiRect()->sizeDelta = {120, 64};
    button->AddComponent<askisi::Image>();
    button->AddComponent<askisi::ClickButton>();
  }
  Add(s, "titleText", window)->AddComponent<askisi::TextLabel>()->richText = true;
  Add(s, "inputField", window)->AddComponent<askisi::TextInputField>();
  window->AddComponent<UI_InputWindow>();
}

class HighscoreTest : public ::testing::Test {
 protected:
  HighscoreTest() {
    RegisterAllTypes();
    askisi::PreferenceStore::SetCurrent(&store);
    askisi::Log::Clear();
    askisi::InstallUi(engine);
  }
  ~HighscoreTest() override {
    askisi::PreferenceStore::SetCurrent(nullptr);
    askisi::Log::Clear();
  }

  // Installs a scene under one root "Canvas" (with an event system): creation and starts run here.
  void Install(const std::function<void(askisi::Scene&, askisi::SceneObject* canvas)>& build) {
    auto scene = std::make_unique<askisi::Scene>("Test");
    askisi::SceneObject* canvas = Add(*scene, "Canvas");
    canvas->AddComponent<askisi::EventSystem>();
    build(*scene, canvas);
    engine.InstallScene(std::move(scene));
  }
  void Frame() { engine.Step(1.0f / 60); }
  // Typed characters reach the focused field in the next frame.
  void Type(const std::string& utf8) {
    engine.input.AddTypedText(utf8);
    Frame();
  }
  void Press(askisi::Key key) {
    engine.input.SetKey(key, true);
    Frame();
    engine.input.SetKey(key, false);
    Frame();
  }
  template <class C>
  C* Get(const std::string& path) const {
    askisi::SceneObject* o = engine.Find(path, true);
    return o ? o->GetComponent<C>() : nullptr;
  }
  HighscoreTable& Table() const { return *Get<HighscoreTable>("Table"); }
  // Display rows, in row order: rank, score and name texts.
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    for (const auto& row : Table().highscoreEntryTransformList) {
      auto text = [&](const char* child) {
        return row->FindChild(child)->Owner().GetComponent<askisi::TextLabel>()->text;
      };
      out.push_back(text("posText") + " " + text("scoreText") + " " + text("nameText"));
    }
    return out;
  }

  askisi::PreferenceStore store;
  askisi::Engine engine;
};

}  // namespace highscore_test
