// The kinds of pair content, one row each, in the order the start-up tests their lists.
#include <filesystem>

#include "engine/core/Random.h"
#include "game/matching/PairKind.h"
#include "game/matching/ZRBGameController.h"

namespace Zorbel {

// Each kind's steps in play, from the kind's own file (<Key>Level.cpp).
PairSteps ImageTextSteps();
// Each of these is defined with external linkage in its kind's own file, so the name and return
// type here must match that definition or the program fails to link. They are called while the
// table in PairKinds() is being built.
PairSteps TextTextSteps();
PairSteps ImageSoundSteps();
PairSteps ImageImageSteps();
PairSteps TextTextMultiSteps();

namespace {

using C = ZRBGameController;
using askisi::Json;

// The forward Fisher-Yates shuffle of every kind; the running position is the controller's `index`.
template <class T>
void ShuffleList(C& c, std::vector<T>& list) {
  // The running position lives on the controller, not in a local, so a shuffle overwrites `index`
  // and leaves it equal to the list's length (0 for an empty list, where the loop never runs).
  c.index = 0;
  const int32_t n = static_cast<int32_t>(list.size());
  while (c.index < n) {
    T kept = list[c.index];
    // The draw starts at the running position, so entries already placed are not moved again.
    // Drawing the position itself is allowed and leaves that entry where it is. The result indexes
    // the list unchecked, so it has to stay below n.
    int32_t r = askisi::Random::Range(c.index, n);
    list[c.index] = list[r];
    list[r] = kept;
    c.index = c.index + 1;
  }
}

// A row with the steps that only depend on its list field filled in.
template <auto List>
PairKind Row(PairKind row) {
  // `List` is a template argument, not a capture. That keeps these lambdas captureless, which they
  // must be to convert to the plain function pointers PairKind holds.
  row.listLength = [](const C& c) { return (c.*List).size(); };
  row.shuffle = [](C& c) { ShuffleList(c, c.*List); };
  row.describe = [](askisi::TypeDescriber<C>& d, const PairKind& k) {
    // The row is passed in as `k` because the lambda cannot capture it; the field's name and help
    // are read from the finished row when the controller is described.
    d.Field(k.field, List).Help(k.fieldHelp);
  };
  return row;
}

}  // namespace

const std::vector<PairKind>& PairKinds() {
  // Built once, on the first call, and kept until the program ends, so references and pointers to
  // rows stay valid for callers to hold. Each designated initializer must follow the declaration
  // order in PairKind, and a field left out keeps its default.
  static const std::vector<PairKind> kinds = {
      Row<&C::pairs>({
          .key = "ImageText",
          .field = "pairs",
          .fieldHelp = "picture and word: the pictures; the word shown is each picture's name",
          .declared = 0,
          .firstGroupWaitsForSecondPick = false,
          .answerType = "matching",
          .steps = ImageTextSteps(),
          .newName = "picture-word",
          .shippedScene = "MP_PictureWord",
          .newHelp = "a picture and its word (the picture's file name when the word is left empty)",
          .instruction = "Ταίριαξε κάθε εικόνα με τη λέξη της",
          .columns = {{"picture", true}, {"word", false}},
          .moreColumns = "",
          .item = [](const std::vector<std::string>& cells, size_t) -> Json {
            // The word shown is the picture's name: its file name unless the row gives another.
            const std::string stem = std::filesystem::path(cells[0]).stem().string();
            // A plain path is enough when the word adds nothing to the file name. With
            // "pics/cat.png", an empty word or "cat" gives just the path, while "kitten" gives an
            // object with file and name. Reading cells[1] relies on the row having a cell for each
            // column, even an empty one.
            if (cells[1].empty() || cells[1] == stem) return cells[0];
            return {{"file", cells[0]}, {"name", cells[1]}};
          },
      }),
      Row<&C::pairsTextText>({
          .key = "TextText",
          .field = "pairsTextText",
          .fieldHelp = "word and word: the two texts of each pair",
          .declared = 1,
          .firstGroupWaitsForSecondPick = false,
          .answerType = "matching",
          .steps = TextTextSteps(),
          .newName = "text-text",
          .shippedScene = "MP_TextText",
          .newHelp = "two texts that belong together",
          .instruction = "Ταίριαξε τις λέξεις που πάνε μαζί",
          .columns = {{"first", true}, {"second", true}},
          .moreColumns = "",
          .item = [](const std::vector<std::string>& cells, size_t) -> Json {
            // These keys are the names by which a scene file's list element is read, so they have
            // to agree with the element type's own fields.
            return {{"firstText", cells[0]}, {"secondText", cells[1]}};
          },
      }),
      Row<&C::pairsImageSound>({
          .key = "ImageSound",
          .field = "pairsImageSound",
          .fieldHelp = "picture and sound: a picture and the sound that goes with it",
          .declared = 3,
          .firstGroupWaitsForSecondPick = true,
          .answerType = "matching",
          .steps = ImageSoundSteps(),
          .newName = "picture-sound",
          .shippedScene = "MP_PictureSound",
          .newHelp = "a picture and the sound of its word",
          .instruction = "Άκουσε τη λέξη και βρες την εικόνα της",
          .columns = {{"picture", true}, {"sound", true}},
          .moreColumns = "",
          .item = [](const std::vector<std::string>& cells, size_t) -> Json {
            return {{"image", cells[0]}, {"sound", cells[1]}};
          },
      }),
      Row<&C::pairsImageImage>({
          .key = "ImageImage",
          .field = "pairsImageImage",
          .fieldHelp = "picture and picture: the two pictures of each pair",
          .declared = 4,
          .firstGroupWaitsForSecondPick = false,
          .answerType = "matching",
          .steps = ImageImageSteps(),
          .newName = "picture-picture",
          .shippedScene = "MP_PicturePicture",
          .newHelp = "two pictures that belong together",
          .instruction = "Ταίριαξε τις εικόνες που πάνε μαζί",
          .columns = {{"first picture", true}, {"second picture", true}},
          .moreColumns = "",
          .item = [](const std::vector<std::string>& cells, size_t) -> Json {
            return {{"firstImage", cells[0]}, {"secondImage", cells[1]}};
          },
      }),
      Row<&C::pairsTextTextMulti>({
          .key = "TextTextMulti",
          .field = "pairsTextTextMulti",
          .fieldHelp = "questions: a prompt, its choices and the place of the right one (from 0)",
          .declared = 2,
          .firstGroupWaitsForSecondPick = false,
          .secondGroupAnswers = true,
          .answerType = "choice",
          .steps = TextTextMultiSteps(),
          .newName = "choices",
          .shippedScene = "MP_Choices",
          .newHelp = "a question, its right answer and one or more wrong ones",
          .instruction = "Διάλεξε τη σωστή απάντηση",
          .columns = {{"question", true}, {"right answer", true}, {"wrong answer", true}},
          .moreColumns = "more wrong answers",
          .item = [](const std::vector<std::string>& cells, size_t row) -> Json {
            // The right answer takes a different place from row to row, so that its place tells nothing.
            std::vector<std::string> choices;
            // Cells 0 and 1 are the question and the right answer; the wrong answers run from cell
            // 2 through any extra columns. Blank cells among them are dropped, so gaps in a row
            // make no empty choices.
            for (size_t i = 2; i < cells.size(); ++i)
              if (!cells[i].empty()) choices.push_back(cells[i]);
            // With n wrong answers there are n + 1 places, the end included, so the divisor is
            // never 0. Two wrong answers give places 0, 1, 2 for rows 0, 1, 2, and row 3 starts
            // again at 0.
            const size_t at = row % (choices.size() + 1);
            // Inserting shifts the later wrong answers up by one, so `at` is the right answer's
            // index in the finished list and can be stored as correctAnswer.
            choices.insert(choices.begin() + static_cast<long>(at), cells[1]);
            return {{"firstText", cells[0]}, {"multiText", choices}, {"correctAnswer", static_cast<int>(at)}};
          },
      }),
  };
  return kinds;
}

const PairKind* FindPairKind(const std::string& key) {
  // The key is compared by content and must match exactly, case included. The pointer returned
  // points into the static table, so it is not the caller's to free.
  for (const PairKind& kind : PairKinds())
    if (key == kind.key) return &kind;
  // An unknown key is an ordinary result that callers test for: MatchingMaxScore, for one, turns
  // it into a score of 0.
  return nullptr;
}

int32_t UsablePairs(const PairKind& kind, const ZRBGameController& c) {
  const size_t n = kind.listLength(c);
  // A kind without a `usable` step counts its whole list; of the kinds whose steps are set with
  // nullptr, TextText is one.
  if (!kind.steps.usable) return static_cast<int32_t>(n);
  int32_t usable = 0;
  // The count covers the whole list whatever `currentPair` is, so it does not shrink as the game
  // advances. Four questions of which one has no valid right answer give 3.
  for (size_t k = 0; k < n; ++k)
    if (kind.steps.usable(c, k)) ++usable;
  return usable;
}

}  // namespace Zorbel
