// ZRBGameController: runs a matching-pairs scene: builds each level's pair buttons from the pair list
// in play, judges the learner's two picks, scores, runs the clock and the level-up, game-over and
// victory sequences, pauses, and keeps the scene's high score. Its fields are the ones scene files,
// scripts and dumps name; its steps are spread over ZRBGameController.cpp (start-up, picks, levels,
// frame step), MatchClock.cpp, EndOfGame.cpp and the pair kinds' files (PairKind.h).
#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Placement.h"
#include "engine/core/TimedRoutine.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/matching/Types/PairImageImage.h"
#include "game/matching/Types/PairImageSound.h"
#include "game/matching/Types/PairTextText.h"
#include "game/matching/Types/PairTextTextMulti.h"
#include "game/records/ResultsTable.h"

namespace askisi {
class Input;
class EventSystem;
class TextLabel;
class Image;
}  // namespace askisi

namespace Zorbel {

class ZRBGameController : public askisi::Component {
 public:
  askisi::Ref<askisi::EventSystem> eventSystem;
  std::string pairsType;
  std::vector<askisi::PictureRef> pairs;
  std::vector<Types::PairTextText> pairsTextText;
  std::vector<Types::PairTextTextMulti> pairsTextTextMulti;
  std::vector<Types::PairImageSound> pairsImageSound;
  std::vector<Types::PairImageImage> pairsImageImage;
  askisi::Ref<askisi::UiRect> defaultButton;
  askisi::Ref<askisi::UiRect> firstGroup;
  askisi::Ref<askisi::UiRect> secondGroup;
  bool randomizePairs = true;
  int32_t currentLevel = 1;
  askisi::Ref<askisi::TextLabel> levelText;
  std::string levelNamePrefix = "Level";
  std::vector<askisi::Ref<askisi::Placement>> pairsArray;
  std::vector<askisi::Ref<askisi::Placement>> pairsWrongList;
  int32_t currentPair = 0;
  int32_t pairsLeft = 0;
  int32_t pairsCount = 4;
  int32_t pairsIncrease = 2;
  int32_t pairsMaximum = 8;
  bool firstOfPair = true;
  askisi::Ref<askisi::Placement> firstObject;
  float score = 0;
  float scoreCount = 0;
  askisi::Ref<askisi::TextLabel> scoreText;
  float highScore = 0;
  float time = 10;
  float timeLeft = 0;
  float timeBonus = 2;
  // The preference key of the learner's clock mode (a string, one of ClockModes() in
  // MatchClock.h: "off", "normal", "double"), read once, when the controller starts.
  std::string clockPref = "Clock";
  // Whether the clock counts down in this game (false when the setting is "off").
  bool clockRuns = true;
  askisi::Ref<askisi::SceneObject> timerIcon;
  askisi::Ref<askisi::Image> timerBar;
  askisi::Ref<askisi::TextLabel> timerText;
  askisi::Ref<askisi::UiRect> cursor;
  askisi::Ref<askisi::Placement> pauseCanvas;
  askisi::Ref<askisi::Placement> gameOverCanvas;
  askisi::Ref<askisi::Placement> victoryCanvas;
  bool isGameOver = false;
  std::string mainMenuLevelName = "CS_StartMenu";
  askisi::SoundClipRef soundSelect;
  // A first pick whose card spoke its word (SpeakWord) plays no select sound over the word.
  bool speechReplacesSelect = false;
  askisi::SoundClipRef soundCorrect;
  askisi::SoundClipRef soundWrong;
  askisi::SoundClipRef soundTimeUp;
  askisi::SoundClipRef soundLevelUp;
  askisi::SoundClipRef soundGameOver;
  askisi::SoundClipRef soundVictory;
  std::string soundSourceTag = "Sound";
  askisi::Ref<askisi::SceneObject> soundSource;
  std::string confirmButton = "Submit";
  std::string pauseButton = "Cancel";
  bool isPaused = false;
  askisi::Ref<askisi::SceneObject> buttonBeforePause;
  int32_t index = 0;
  // The texts before the score and the high score on the end screens.
  std::string scoreLabelPrefix = "SCORE ";
  std::string highScoreLabelPrefix = "HIGH SCORE ";
  // When set, the end of the game (victory or game over) also stores the score, as a whole number,
  // under this preference key, for a screen that records it (the high-score table): the best
  // score since the key was last deleted, so a worse game does not replace a better one.
  std::string lastScoreKey;
  // With markMatched, both cards of a matched pair take `matchedColor` on their own image, in full
  // (no longer greyed as a card that cannot be picked), so matched cards stand out at a glance.
  bool markMatched = false;
  askisi::Color matchedColor{0.11f, 0.48f, 0.2f, 1};
  // The "Cursor" frame takes the size and pivot of the selection it follows, not only its place.
  bool cursorFitsSelection = false;
  // In a kind whose second group holds answers (the questions kind): with one question left in
  // the first group, a first pick of an answer is taken as answering that question.
  bool answerPicksTheOnlyPrompt = false;
  // When set, each new level after the first is announced: this object is shown for
  // `levelBannerSeconds` of game time with the level label's text (on its own text label or on
  // its direct child "Text"), then hidden again.
  askisi::Ref<askisi::SceneObject> levelBanner;
  float levelBannerSeconds = 1.5f;
  // Words of praise for a finished level: the banner says one of them (in turn, from the first at
  // level 2) on a line above the level's name. None: the level's name alone.
  std::vector<std::string> levelPraise;
  // After a wrong pair the right partner of the first pick flashes: its colour turns to
  // `flashColor` and back `flashTimes` times over `flashSeconds` of game time, each colour held
  // for kShortestFlashStep at least.
  static constexpr float kShortestFlashStep = 0.2f;
  bool flashRightPartner = false;
  askisi::Color flashColor{0.9f, 0.32f, 0, 1};
  float flashSeconds = 1.2f;
  int32_t flashTimes = 3;
  // When set, the end screens write the pairs missed most in this game into the text label at
  // this path under the end canvas (as "Panel/Missed"): `missedTitle`, then up to `missedShown`
  // pairs, most missed first, separated by commas; `missedNoneText` when no pair was missed.
  std::string missedLabel;
  std::string missedTitle = "Practise these:";
  std::string missedTitleOne;  // before a single pair ("" : missedTitle)
  std::string missedNoneText = "No mistakes!";
  // Shown instead of missedNoneText when no pair was matched at all: a game without a right
  // answer is not praised (empty: the label is left empty).
  std::string nothingMatchedText;
  int32_t missedShown = 3;
  // With starRating the end screens rate the game with one to three stars (see StarsFor), light
  // them on the star row at `starsPath` under the end canvas and keep the best rating of the
  // exercise in the preference store under the scene's name followed by "Stars".
  bool starRating = false;
  std::string starsPath = "Panel/Stars";
  int32_t threeStarMistakes = 1;
  float threeStarTimeShare = 0.25f;

  // With recordResults the end of the game (victory or game over) adds a row to the results table
  // of the data directory (learner, exercise, start, duration, score, mistakes, level, finished).
  bool recordResults = false;

  // What the game counted: wrong pairs in all, and per pair missed (by its title) how often, in
  // the order of the first miss; the stars of the game that ended (0 before the end).
  int32_t mistakes = 0;
  std::vector<std::string> missedPairs;
  std::vector<int32_t> missedCounts;
  int32_t stars = 0;

  // Freezes game time; with showMenu also shows the pause menu and hides the controller's object.
  void Pause(bool showMenu);
  // Resumes game time at scale 1, hides the pause menu, shows the controller again and gives the
  // selection from before the pause back.
  void Unpause();
  // One pick of a pair button: the first marks it, the second is judged against the first.
  void SelectObject(askisi::Ref<askisi::Placement> selectedObject);

  void OnStart() override;
  void OnUpdate() override;
  // While the clock counts down or the shown score climbs to the score.
  double QuietFor() const override;

  // The rating of a game: none without a single right pair; three stars for a won game with at most
  // `threeStarMistakes` wrong pairs and at least `threeStarTimeShare` of the clock left; two for another won
  // game, or a lost one that matched at least half of the pairs; one otherwise.
  static int32_t StarsFor(bool won, float score, int32_t pairsInAll, int32_t mistakes, float timeLeft,
                          float time, int32_t threeStarMistakes, float threeStarTimeShare);
  // The titles of the `count` pairs missed most, most first; equal counts keep the order given.
  static std::vector<std::string> MostMissed(const std::vector<std::string>& titles,
                                             const std::vector<int32_t>& counts, int32_t count);
  // The preference key of the exercise's best stars: the scene name followed by "Stars".
  static std::string StarsKey(const std::string& sceneName) { return sceneName + "Stars"; }

  static void Describe(askisi::TypeDescriber<ZRBGameController>& d);

 private:
  // The score label shows the displayed score (scoreCount), rounded up.
  void UpdateScore();

  // ---- the two picks (ZRBGameController.cpp): a first pick marks a card, a second one is judged against it
  void FirstPick(const askisi::Ref<askisi::Placement>& selected);
  void JudgePair(askisi::Placement* first, askisi::Placement& picked);
  // The one question still to answer, when `picked` is an answer that may take it as its pair.
  askisi::Placement* OnlyPromptFor(const askisi::Placement& picked) const;
  // The two cards of a pair: scored and taken out of play; the last pair of a level starts the
  // level-up.
  void RightPair(askisi::Placement& first, askisi::Placement& picked);
  // Two cards that are not a pair (or a pick against nothing): counted as a mistake, and the first
  // pick's right partner flashed when asked.
  void WrongPair(askisi::Placement* first, askisi::Placement& picked);
  askisi::TimedRoutine FlashPartner(askisi::Ref<askisi::Placement> partner);
  // Whether the kind in play opens its first group only for a second pick.
  bool FirstGroupWaits() const;

  // ---- the level sequence (this file; the builders are the kinds' own, PairKind.h)
  askisi::TimedRoutine LevelUp(float delay);
  askisi::TimedRoutine AnnounceLevel();
  void UpdateLevel();
  void UpdateLevelTextText();
  void UpdateLevelImageSound();
  void UpdateLevelImageImage();
  void UpdateLevelTextTextMulti();
  void BuildKind(const char* key);

  // ---- the clock (MatchClock.cpp)
  // Reads the learner's clock mode (clockPref) and scales or stops the clock by it.
  void ApplyClockSetting();
  void CountDown(float delta);
  void UpdateTime();

  // ---- the end of the game (EndOfGame.cpp)
  askisi::TimedRoutine GameOver(float delay);
  askisi::TimedRoutine Victory(float delay);
  // Everything the end panel `canvas` shows, and the results row.
  void EndGame(askisi::Placement& canvas, bool won);
  void ShowEndScores(askisi::Placement& canvas);
  void ShowFeedback(askisi::Placement& canvas, bool won);
  void RecordResult(bool won);
  // A wrong pair whose first pick was `first`: one more mistake, and one more miss of its pair.
  void NoteMiss(const askisi::Placement* first);
  void Restart();
  void MainMenu();
  std::string HighScoreKey() const;
  // The length of the list in play (0 before a list is chosen).
  int32_t PairsInPlay() const;

  void PlayClip(const askisi::SoundClipRef& clip);
  void FitCursor(const askisi::SceneObject& selected);
  // While the pictures wait for a sound, a sideways key from a sound card toward them keeps the
  // card selected: the move would otherwise pass over the pictures to a button beyond them.
  void KeepSelectionOnTheCards(const askisi::Input& input);
  askisi::ExerciseStart start_;
  askisi::Ref<askisi::SceneObject> selectedBefore_;  // the selection at the end of the last frame step
};

}  // namespace Zorbel
