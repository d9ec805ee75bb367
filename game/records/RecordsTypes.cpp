// Registration of this subsystem's classes: one Add per class, in the order of the subsystem's files.
#include "game/records/RecordsTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/records/GetText.h"
#include "game/records/GetText2.h"
#include "game/records/GetText3.h"
#include "game/records/GetText4.h"
#include "game/records/Main.h"
#include "game/records/Main2.h"
#include "game/records/Main3.h"
#include "game/records/Main4.h"
#include "game/records/ProgressScreen.h"
#include "game/records/QuizRound.h"
#include "game/records/Rightanswer.h"
#include "game/records/SaveStuff.h"
#include "game/records/UIManager.h"
#include "game/records/Wronganswer.h"

// Makes the component classes known to the type registry, each under a literal string that equals
// its class name but does not follow a rename of the class. The shared bases ResultsLogWriter and
// ResultsLogViewer get no entry: their constructors are protected and need a file name, so only
// derived classes can be created.
void RegisterRecordsTypes(askisi::TypeRegistry& r) {
  r.Add<Main>("Main");
  r.Add<Main2>("Main2");
  r.Add<Main3>("Main3");
  r.Add<Main4>("Main4");
  r.Add<GetText>("GetText");
  r.Add<GetText2>("GetText2");
  r.Add<GetText3>("GetText3");
  r.Add<GetText4>("GetText4");
  r.Add<SaveStuff>("SaveStuff");
  r.Add<UIManager>("UIManager");
  r.Add<Rightanswer>("Rightanswer");
  r.Add<Wronganswer>("Wronganswer");
  r.Add<QuizRound>("QuizRound");
  r.Add<ProgressScreen>("ProgressScreen");
}
