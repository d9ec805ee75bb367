// SaveStuff: the learner's (or lesson's) name, typed into a field, shared with the results log
// writers and remembered in the preference store across runs.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/TextInputField.h"

class SaveStuff : public askisi::Component {
 public:
  askisi::Ref<askisi::TextInputField> inputText;
  // When set, Return (or keypad Enter) in the field saves, as the save button does.
  bool saveOnReturn = false;
  // Runs after every save (a notice that the name was kept, for instance).
  askisi::EventList onSaved;

  // The current name; empty until a SaveStuff starts. Read by the results log writers.
  static std::string tutorialText;

  // Loads the stored name into the shared value and the field.
  void OnStart() override;
  // Takes the typed name as the current one and stores it.
  void SaveThis();

  static void Describe(askisi::TypeDescriber<SaveStuff>& d);
};
