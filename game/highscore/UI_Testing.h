// UI_Testing: the score submission flow. Its "submitScoreBtn" child opens a score prompt, then a
// name prompt (up to three capitals), behind the blocker, and adds the pair to the high-score table.
// A scene may instead take the score from the preference store (the exercise just played) and
// start the name prompt from the learner's stored name; the prompts' texts are settings.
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
  // The titles of the two prompts.
  std::string scoreTitle = "Score";
  std::string nameTitle = "Player Name";
  // The characters the name prompt lets through, and how many of them a name may have. The
  // default is every Latin capital but H (which therefore cannot be typed).
  std::string nameCharacters = "ABCDEFGIJKLMNOPQRSTUVXYWZ";
  int32_t nameLength = 3;
  // When set, the score is not asked for: it is the whole number stored under this preference
  // key, which is deleted once the entry is added. With nothing stored there, the button does
  // nothing.
  std::string scoreKey;
  // When set, the name prompt starts with the name stored under this preference key, in capitals,
  // kept to the characters and the length the prompt takes.
  std::string nameKey;
  // When set, the name prompt's title says the score being recorded: this text with "{score}"
  // replaced by it (nameTitle alone otherwise).
  std::string nameTitleWithScore;

  // Installs the submit step on the "submitScoreBtn" button.
  void OnStart() override;

  // The stored name as the name prompt starts with it: capitals (Greek ones without accents),
  // only characters of `characters`, at most `length` of them.
  static std::string PromptName(const std::string& stored, const std::string& characters, int32_t length);
  // The name prompt's title for `score`.
  std::string NameTitleFor(int32_t score) const;

  static void Describe(askisi::TypeDescriber<UI_Testing>& d);

 private:
  void Submit();
  void AskName(int32_t score);
  void AddEntry(int32_t score, const std::string& name);
};
