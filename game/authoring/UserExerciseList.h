// UserExerciseList: the buttons of the learner's own exercises («Δικές μου ασκήσεις»), one copy of
// a hidden model button for each exercise kept in the data folder, newest first: its text the
// exercise's title, the scene it loads the exercise's, its stars those stored for it.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeRegistry.h"

class UserExerciseList : public askisi::Component {
 public:
  // The button copied for each exercise (left hidden); its copies go beside it.
  askisi::Ref<askisi::SceneObject> model;
  // Shown when there is no exercise, hidden otherwise.
  askisi::Ref<askisi::SceneObject> emptyNote;
  int32_t shown = 0;  // buttons made at the last start

  void OnStart() override;
  static void Describe(askisi::TypeDescriber<UserExerciseList>& d);
};

void RegisterAuthoringTypes(askisi::TypeRegistry& r);
