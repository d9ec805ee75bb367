// The buttons of the learner's own exercises, made at each start from what the data folder holds.
#include "game/authoring/UserExerciseList.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"
#include "game/authoring/UserExercises.h"
#include "game/matching/StarRow.h"
#include "game/matching/ZRBLoadLevel.h"

// Fills a menu by copying one hidden model button per stored exercise. OnStart hides the model,
// asks ListUserExercises for the exercises and sets up one copy for each, in the order of that
// list. The scene name ties a copy together: it becomes the button's name, the level to load and
// the stem of the stars' key.
void UserExerciseList::Describe(askisi::TypeDescriber<UserExerciseList>& d) {
  d.Field("model", &UserExerciseList::model)
      .Help(
          "the hidden button copied for each exercise: its Text child gets the title, its ZRBLoadLevel the "
          "scene")
      .Field("emptyNote", &UserExerciseList::emptyNote)
      .Help("shown while the learner has no exercise of their own")
      .State("shown", &UserExerciseList::shown);
}

void UserExerciseList::OnStart() {
  shown = 0;
  // Without a model nothing is made, and emptyNote keeps the state it had.
  if (!model) return;
  askisi::SceneObject& original = *model;
  original.SetActive(false);
  askisi::Engine& engine = askisi::Engine::Current();
  for (const askisi::UserExercise& exercise : askisi::ListUserExercises()) {
    askisi::SceneObject* button = engine.Instantiate(original, original.Parent());
    button->name = exercise.scene;
    if (auto* load = button->GetComponent<Zorbel::ZRBLoadLevel>()) load->levelName = exercise.scene;
    for (askisi::SceneObject* child : button->Children()) {
      if (auto* text = child->name == "Text" ? child->GetComponent<askisi::TextLabel>() : nullptr)
        text->text = exercise.title;
      // A scene named "x" reads its stars under "xStars".
      if (auto* stars = child->GetComponent<Zorbel::StarRow>())
        stars->preferenceKey = exercise.scene + "Stars";
    }
    // Shown last, once its title, scene and stars are set.
    button->SetActive(true);
    ++shown;
  }
  if (emptyNote) emptyNote->SetActive(shown == 0);
}

void RegisterAuthoringTypes(askisi::TypeRegistry& r) {
  r.Add<UserExerciseList>("UserExerciseList");
}
