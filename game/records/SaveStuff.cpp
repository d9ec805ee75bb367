// SaveStuff: load the stored name at start, store the typed one on request.
#include "game/records/SaveStuff.h"

#include <stdexcept>

#include "engine/core/Engine.h"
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
  if (saveOnReturn) {
    // Editing ends on Return or Enter, and also when the learner taps elsewhere: only the keys save.
    askisi::Ref<SaveStuff> self(this);
    inputText->onEndEdit.AddListener([self] {
      const askisi::Input& input = askisi::Engine::Current().input;
      if (self && (input.GetKeyDown(askisi::Key::Return) || input.GetKeyDown(askisi::Key::KeypadEnter)))
        self->SaveThis();
    });
  }
}

void SaveStuff::SaveThis() {
  tutorialText = Field(inputText).text;
  askisi::PreferenceStore::Current().SetString(kNameKey, tutorialText);
  onSaved.Invoke();
}

void SaveStuff::Describe(askisi::TypeDescriber<SaveStuff>& d) {
  d.Field("inputText", &SaveStuff::inputText)
      .Field("saveOnReturn", &SaveStuff::saveOnReturn)
      .Field("onSaved", &SaveStuff::onSaved)
      .Operation("SaveThis", &SaveStuff::SaveThis);
}
