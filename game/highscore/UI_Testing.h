// UI_Testing: the score submission flow. Its "submitScoreBtn" child opens a score prompt, then a
// name prompt (up to three capitals), behind the blocker, and adds the pair to the high-score table.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/highscore/HighscoreTable.h"

class UI_Testing : public askisi::Component {
 public:
  askisi::Ref<HighscoreTable> highscoreTable;

  // Installs the submit step on the "submitScoreBtn" button.
  void OnStart() override;

  static void Describe(askisi::TypeDescriber<UI_Testing>& d);

 private:
  void Submit();
  void AskName(int32_t score);
  void AddEntry(int32_t score, const std::string& name);
};
