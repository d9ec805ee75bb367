// PreferenceChoice: reading, cycling and storing one choice, and showing its label.
#include "engine/ui/PreferenceChoice.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/TextLabel.h"

namespace askisi {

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
  const std::string stored =
      preferenceKey.empty() ? "" : PreferenceStore::Current().GetString(preferenceKey, "");
  for (int32_t i = 0; i < n; ++i)
    if (!stored.empty() && choices[static_cast<size_t>(i)].value == stored) current = i;
  if (current < 0) current = defaultChoice >= 0 && defaultChoice < n ? defaultChoice : 0;
  Show();
}

void PreferenceChoice::Choose(int32_t index) {
  const int32_t n = static_cast<int32_t>(choices.size());
  if (n == 0) return;
  current = ((index % n) + n) % n;
  if (preferenceKey.empty())
    Log::Warning("PreferenceChoice on " + Owner().Path() + " has no preferenceKey: the choice is not kept");
  else
    PreferenceStore::Current().SetString(preferenceKey, choices[static_cast<size_t>(current)].value);
  Show();
  onChange.Invoke();
}

void PreferenceChoice::Next() {
  Choose(current + 1);
}

void PreferenceChoice::Previous() {
  Choose(current - 1);
}

std::string PreferenceChoice::Value() const {
  if (current < 0 || current >= static_cast<int32_t>(choices.size())) return "";
  return choices[static_cast<size_t>(current)].value;
}

void PreferenceChoice::Show() {
  if (!display) return;
  display->text = current >= 0 && current < static_cast<int32_t>(choices.size())
                      ? choices[static_cast<size_t>(current)].label
                      : std::string();
}

void PreferenceChoice::Describe(TypeDescriber<PreferenceChoice>& d) {
  d.Field("preferenceKey", &PreferenceChoice::preferenceKey)
      .Field("choices", &PreferenceChoice::choices)
      .Field("defaultChoice", &PreferenceChoice::defaultChoice)
      .Field("display", &PreferenceChoice::display)
      .Field("onChange", &PreferenceChoice::onChange)
      .State("current", &PreferenceChoice::current)
      .Operation("Next", &PreferenceChoice::Next)
      .Operation("Previous", &PreferenceChoice::Previous)
      .Operation("Choose", &PreferenceChoice::Choose)
      .Operation("Refresh", &PreferenceChoice::Refresh);
}

}  // namespace askisi
