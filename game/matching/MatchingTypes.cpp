// Registration of this subsystem's classes: one Add per class, in the order of the subsystem's files.
#include "game/matching/MatchingTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/matching/Types/ZRBToggleSound.h"
#include "game/matching/ZRBGlobalMusic.h"
#include "game/matching/ZRBLoadLevel.h"
#include "game/matching/ZRBSelectButton.h"

namespace Zorbel {
void RegisterMatchingTypes(askisi::TypeRegistry& r) {
  // The matching game's own classes go above this line.

  // Template services: scene navigation, music, the sound toggle, the menu selection keeper.
  r.Add<ZRBLoadLevel>("Zorbel.ZRBLoadLevel");
  r.Add<ZRBGlobalMusic>("Zorbel.ZRBGlobalMusic");
  r.Add<Types::ZRBToggleSound>("Zorbel.Types.ZRBToggleSound");
  r.Add<ZRBSelectButton>("Zorbel.ZRBSelectButton");
}
}  // namespace Zorbel
