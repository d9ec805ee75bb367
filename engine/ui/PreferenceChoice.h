// PreferenceChoice: one setting the learner picks from a short list, kept in the preference store
// as a string under its key. Wired to a button, each click moves to the next choice (after the last,
// back to the first); its label shows the current choice's text.
//   { "type": "PreferenceChoice", "preferenceKey": "Appearance.TextSize", "display": "Canvas/Row/Text",
//     "choices": [ { "value": "normal", "label": "Κανονικά" }, { "value": "large", "label": "Μεγάλα" } ] }
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/FieldTraits.h"

namespace askisi {

class TextLabel;

struct PreferenceChoiceOption {
  std::string value;  // what is stored
  std::string label;  // what the learner reads

  static void Describe(RecordDescriber<PreferenceChoiceOption>& d) {
    d.Name("PreferenceChoiceOption")
        .Field("value", &PreferenceChoiceOption::value)
        .Field("label", &PreferenceChoiceOption::label);
  }
};

class PreferenceChoice : public Component {
 public:
  std::string preferenceKey;
  std::vector<PreferenceChoiceOption> choices;
  // The choice in force while the key is absent or holds a value that is not in the list.
  int32_t defaultChoice = 0;
  // Shows the current choice's label; empty: the first text label on this object or below it.
  Ref<TextLabel> display;
  // Runs after every change the learner makes.
  EventList onChange;
  // The index of the current choice (-1 with no choices).
  int32_t current = -1;

  // Both show the stored choice: start for a choice built in code (its fields set after it was
  // added), enable for one shown again.
  void OnEnable() override;
  void OnStart() override;
  // The next choice (wrapping round), the previous one, or the one at `index`; each stores it.
  void Next();
  void Previous();
  void Choose(int32_t index);
  // Reads the stored value again and shows it (another choice may share the key).
  void Refresh();
  // The value of the current choice ("" with no choices).
  std::string Value() const;

  static void Describe(TypeDescriber<PreferenceChoice>& d);

 private:
  void Show();
};

}  // namespace askisi
