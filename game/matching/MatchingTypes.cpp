// Registration of this subsystem's classes: one Add per class, in the order of the subsystem's files.
#include "game/matching/MatchingTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/matching/SpeakText.h"
#include "game/matching/StarRow.h"
#include "game/matching/StoredVolume.h"
#include "game/matching/VoiceCheck.h"
#include "game/matching/ZRBButton.h"
#include "game/matching/ZRBGameController.h"
#include "game/matching/ZRBGlobalMusic.h"
#include "game/matching/ZRBLoadLevel.h"
#include "game/matching/ZRBPairsImageImage.h"
#include "game/matching/ZRBPairsImageSound.h"
#include "game/matching/ZRBPairsImageText.h"
#include "game/matching/ZRBPairsSoundText.h"
#include "game/matching/ZRBPairsTextText.h"
#include "game/matching/ZRBPairsTextTextMulti.h"
#include "game/matching/ZRBPlaySound.h"
#include "game/matching/ZRBSelectButton.h"
#include "game/matching/ZRBToggleMusic.h"
#include "game/matching/ZRBToggleSound.h"

namespace Zorbel {
void RegisterMatchingTypes(askisi::TypeRegistry& r) {
  // The matching game: the controller, the pair holders and the pair button's two components.
  r.Add<ZRBGameController>("Zorbel.ZRBGameController");
  r.Add<ZRBPairsImageText>("Zorbel.ZRBPairsImageText");
  r.Add<ZRBPairsTextText>("Zorbel.ZRBPairsTextText");
  r.Add<ZRBPairsImageSound>("Zorbel.ZRBPairsImageSound");
  r.Add<ZRBPairsImageImage>("Zorbel.ZRBPairsImageImage");
  r.Add<ZRBPairsTextTextMulti>("Zorbel.ZRBPairsTextTextMulti");
  r.Add<ZRBPairsSoundText>("Zorbel.ZRBPairsSoundText");
  r.Add<ZRBPlaySound>("Zorbel.ZRBPlaySound");
  r.Add<::ZRBButton>("ZRBButton");

  // Template services: scene navigation, music, the sound toggle, the menu selection keeper.
  r.Add<ZRBLoadLevel>("Zorbel.ZRBLoadLevel");
  r.Add<ZRBGlobalMusic>("Zorbel.ZRBGlobalMusic");
  r.Add<Types::ZRBToggleSound>("Zorbel.Types.ZRBToggleSound");
  r.Add<Types::ZRBToggleMusic>("Zorbel.Types.ZRBToggleMusic");
  r.Add<ZRBSelectButton>("Zorbel.ZRBSelectButton");
  r.Add<::StoredVolume>("StoredVolume");
  r.Add<StarRow>("Zorbel.StarRow");
  r.Add<SpeakText>("Zorbel.SpeakText");
  r.Add<SpeakWord>("Zorbel.SpeakWord");
  AddVoiceClipCheck();
}
}  // namespace Zorbel
