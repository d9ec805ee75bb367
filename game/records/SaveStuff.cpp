// SaveStuff: load the stored name at start, store the typed one on request.
#include "game/records/SaveStuff.h"

#include <stdexcept>

#include "engine/storage/PreferenceStore.h"

std::string SaveStuff::tutorialText;

namespace {
const char* const kNameKey = "tutorialTextKeyName";

askisi::TextInputField& Field(const askisi::Ref<askisi::TextInputField>& f) {
  if (!f) throw std::runtime_error("SaveStuff.inputText is not set");
  return *f;
}
}  // namespace

void SaveStuff::OnStart() {
  tutorialText = askisi::PreferenceStore::Current().GetString(kNameKey, "");
  Field(inputText).SetText(tutorialText);
}

void SaveStuff::SaveThis() {
  tutorialText = Field(inputText).text;
  askisi::PreferenceStore::Current().SetString(kNameKey, tutorialText);
}

void SaveStuff::Describe(askisi::TypeDescriber<SaveStuff>& d) {
  d.Field("inputText", &SaveStuff::inputText).Operation("SaveThis", &SaveStuff::SaveThis);
}
