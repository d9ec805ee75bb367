// UI_Testing: the three steps of a submission, each the callback of the one before.
#include "game/highscore/UI_Testing.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Placement.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextForms.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/AccessibleAnnouncer.h"
#include "engine/ui/Button.h"
#include "game/highscore/UI_Blocker.h"
#include "game/highscore/UI_InputWindow.h"

namespace {
// Latin and Greek small letters to capitals; Greek capitals drop the accent and keep the
// diaeresis, as names are written in capitals.
char32_t ToCapital(char32_t c) {
  struct Capital {
    char32_t from, to;
  };
  // The accented letters need rows of their own because they lie outside the run from α to ω; the
  // capitals with an accent are listed as well, so text already in capitals loses it too.
  static constexpr Capital kAccented[] = {
      {U'ά', U'Α'}, {U'Ά', U'Α'}, {U'έ', U'Ε'}, {U'Έ', U'Ε'}, {U'ή', U'Η'}, {U'Ή', U'Η'}, {U'ί', U'Ι'},
      {U'Ί', U'Ι'}, {U'ό', U'Ο'}, {U'Ό', U'Ο'}, {U'ύ', U'Υ'}, {U'Ύ', U'Υ'}, {U'ώ', U'Ω'}, {U'Ώ', U'Ω'},
      {U'ϊ', U'Ϊ'}, {U'ΐ', U'Ϊ'}, {U'ϋ', U'Ϋ'}, {U'ΰ', U'Ϋ'}, {U'ς', U'Σ'},
  };
  if (c >= U'a' && c <= U'z') return c - U'a' + U'A';
  // The table is searched before the Greek range is tested: ς lies between α and ω, but the plain
  // offset would turn it into U+03A2, which is no letter.
  for (const Capital& k : kAccented)
    if (k.from == c) return k.to;
  if (c >= U'α' && c <= U'ω') return c - U'α' + U'Α';
  return c;
}
}  // namespace

// Each character is made a capital first and only then looked up in the allowed set, so a name
// stored in small letters survives. A character left out does not use up any of the length: with
// the default characters, which lack H, and length 3, "chloe" gives "CLO". A length of 0 or less
// sets no limit.
std::string UI_Testing::PromptName(const std::string& stored, const std::string& characters, int32_t length) {
  const std::vector<char32_t> allowed = askisi::DecodeUtf8(characters);
  std::string out;
  int32_t count = 0;
  for (char32_t c : askisi::DecodeUtf8(stored)) {
    if (length > 0 && count >= length) break;
    c = ToCapital(c);
    if (std::find(allowed.begin(), allowed.end(), c) == allowed.end()) continue;
    out += askisi::EncodeUtf8(c);
    ++count;
  }
  return out;
}

std::string UI_Testing::NameTitleFor(int32_t score) const {
  if (nameTitleWithScore.empty()) return nameTitle;
  std::string title = nameTitleWithScore;
  const std::string mark = "{score}";
  // The search resumes where the number was put in; the number cannot contain the mark, so the
  // loop ends after the last one.
  for (size_t at = title.find(mark); at != std::string::npos; at = title.find(mark, at))
    title.replace(at, mark.size(), askisi::FormatInt(score));
  return title;
}

void UI_Testing::OnStart() {
  askisi::Placement* p = GetPlacement().FindChild("submitScoreBtn");
  auto* button = p ? p->Owner().GetComponent<askisi::ClickButton>() : nullptr;
  if (!button) throw std::runtime_error("UI_Testing needs a child \"submitScoreBtn\" with a ClickButton");
  // The callback holds a Ref and tests it before use, since the button can still be pressed after
  // this component is destroyed.
  askisi::Ref<UI_Testing> self(this);
  button->callback = [self] {
    if (self) self->Submit();
  };
}

void UI_Testing::Submit() {
  if (!scoreKey.empty()) {
    askisi::PreferenceStore& store = askisi::PreferenceStore::Current();
    // This test comes before the blocker is shown: returning later would leave the screen covered
    // with no prompt open to uncover it.
    if (!store.HasKey(scoreKey)) {
      askisi::Log::Info("No exercise score under \"" + scoreKey + "\" to record yet.");
      return;
    }
    UI_Blocker::Show_Static();
    AskName(store.GetInt(scoreKey));
    return;
  }
  UI_Blocker::Show_Static();
  askisi::Ref<UI_Testing> self(this);
  // OK on the score prompt leaves the blocker up, because the name prompt follows at once; only
  // Cancel hides it here. Text that is no 32-bit integer arrives as the default, 0.
  UI_InputWindow::Show_Static(
      scoreTitle, 0, [] { UI_Blocker::Hide_Static(); },
      [self](int32_t score) {
        if (self) self->AskName(score);
      });
}

// Both routes of Submit meet here with the blocker already shown. The score travels by value
// inside the OK callback until AddEntry receives it, and Cancel drops it, leaving a score stored
// under scoreKey in place for another try.
void UI_Testing::AskName(int32_t score) {
  askisi::Ref<UI_Testing> self(this);
  const std::string start =
      nameKey.empty()
          ? std::string()
          : PromptName(askisi::PreferenceStore::Current().GetString(nameKey, ""), nameCharacters, nameLength);
  UI_InputWindow::Show_Static(
      NameTitleFor(score), start, nameCharacters, nameLength, [] { UI_Blocker::Hide_Static(); },
      [self, score](const std::string& name) {
        if (self) self->AddEntry(score, name);
      });
}

void UI_Testing::AddEntry(int32_t score, const std::string& name) {
  // Hidden before the table is checked, so the exception below does not leave the screen blocked.
  UI_Blocker::Hide_Static();
  if (!highscoreTable) throw std::runtime_error("UI_Testing.highscoreTable is not set");
  // The entry is added before the stored score is deleted; if adding throws, the score is still
  // there to submit again.
  highscoreTable->AddHighscoreEntry(score, name);
  askisi::Announce("Αποθηκεύτηκε: " + name + ", " + std::to_string(score));
  // The exercise's score is recorded once.
  if (!scoreKey.empty()) askisi::PreferenceStore::Current().DeleteKey(scoreKey);
}

void UI_Testing::Describe(askisi::TypeDescriber<UI_Testing>& d) {
  d.Field("highscoreTable", &UI_Testing::highscoreTable)
      .Field("scoreTitle", &UI_Testing::scoreTitle)
      .Field("nameTitle", &UI_Testing::nameTitle)
      .Field("nameCharacters", &UI_Testing::nameCharacters)
      .Field("nameLength", &UI_Testing::nameLength)
      .Field("scoreKey", &UI_Testing::scoreKey)
      .Field("nameKey", &UI_Testing::nameKey)
      .Field("nameTitleWithScore", &UI_Testing::nameTitleWithScore)
      .Help("the name prompt's title with the score it records in place of {score}");
}
