// PreferenceChoice: reading, cycling and storing one choice, and showing its label.
#include "engine/ui/PreferenceChoice.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/TextLabel.h"

namespace askisi {

// Keeps `current` as an index into `choices` and mirrors it to the preference store and a label.
// Refresh() goes from the store to the index, while Choose() goes from the index to the store and
// then runs onChange; both end in Show(). Next() and Previous() only pass a neighbouring index to
// Choose(), which does the wrapping. Enabling and starting both refresh without running onChange.
void PreferenceChoice::OnEnable() {
  if (!display) display = Owner().GetComponentInChildren<TextLabel>(true);
  Refresh();
}

void PreferenceChoice::OnStart() {
  OnEnable();
}

void PreferenceChoice::Refresh() {
  const int32_t n = static_cast<int32_t>(choices.size());
  current = -1;
  if (n == 0) {
    Show();
    return;
  }
  // An empty string stands for nothing stored, so a choice whose value is "" is never matched
  // below and can only come back as the default.
  const std::string stored =
      preferenceKey.empty() ? "" : PreferenceStore::Current().GetString(preferenceKey, "");
  // The loop does not stop at a match, so of several choices with the same value the last one
  // wins.
  for (int32_t i = 0; i < n; ++i)
    if (!stored.empty() && choices[static_cast<size_t>(i)].value == stored) current = i;
  // A defaultChoice outside the list falls back to the first choice.
  if (current < 0) current = defaultChoice >= 0 && defaultChoice < n ? defaultChoice : 0;
  Show();
}

void PreferenceChoice::Choose(int32_t index) {
  const int32_t n = static_cast<int32_t>(choices.size());
  if (n == 0) return;
  // Wraps both ways: of 3 choices, index 3 becomes 0 and index -1 becomes (-1 + 3) % 3 = 2.
  current = ((index % n) + n) % n;
  // The choice still takes effect on the label and in onChange, but the next Refresh() goes back
  // to the default.
  if (preferenceKey.empty())
    Log::Warning("PreferenceChoice on " + Owner().Path() + " has no preferenceKey: the choice is not kept");
  else
    PreferenceStore::Current().SetString(preferenceKey, choices[static_cast<size_t>(current)].value);
  Show();
  // Runs last, so handlers see the new `current`, label and stored value.
  onChange.Invoke();
}

void PreferenceChoice::Next() {
  Choose(current + 1);
}

void PreferenceChoice::Previous() {
  Choose(current - 1);
}

std::string PreferenceChoice::Value() const {
  // Covers -1 as well as an index left past the end after `choices` was shortened.
  if (current < 0 || current >= static_cast<int32_t>(choices.size())) return "";
  return choices[static_cast<size_t>(current)].value;
}

void PreferenceChoice::Show() {
  if (!display) return;
  // Without a valid choice the label is emptied rather than left with old text.
  display->text = current >= 0 && current < static_cast<int32_t>(choices.size())
                      ? choices[static_cast<size_t>(current)].label
                      : std::string();
}

void PreferenceChoice::Describe(TypeDescriber<PreferenceChoice>& d) {
  d.Help(
       "a setting the learner picks from a list, kept as a string in the preference store; wire a "
       "button's click to Next")
      .Field("preferenceKey", &PreferenceChoice::preferenceKey)
      .Help(
          "the preference key the choice is kept under (the appearance reads Appearance.TextSize, "
          "Appearance.Palette and Appearance.Font; the matching game Clock)")
      .Field("choices", &PreferenceChoice::choices)
      .Help("each choice: the value stored and the label the learner reads")
      .Field("defaultChoice", &PreferenceChoice::defaultChoice)
      .Help("the choice shown while nothing (or an unknown value) is stored, by index")
      .Field("display", &PreferenceChoice::display)
      .Help("the label that shows the current choice; empty: the first label on this object or below")
      .Field("onChange", &PreferenceChoice::onChange)
      .Help("runs after every choice the learner makes")
      .State("current", &PreferenceChoice::current)
      .Operation("Next", &PreferenceChoice::Next)
      .Help("the next choice, after the last the first; stores it")
      .Operation("Previous", &PreferenceChoice::Previous)
      .Help("the previous choice, before the first the last; stores it")
      .Operation("Choose", &PreferenceChoice::Choose)
      .Help("the choice at this index (counted round the list); stores it")
      .Operation("Refresh", &PreferenceChoice::Refresh)
      .Help("shows the stored choice again");
}

}  // namespace askisi
