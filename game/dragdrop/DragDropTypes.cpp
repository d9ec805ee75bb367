// Registration of this subsystem's classes: one Add per class, in the order of the subsystem's files.
#include "game/dragdrop/DragDropTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/dragdrop/AIManager.h"
#include "game/dragdrop/DragDropManager.h"
#include "game/dragdrop/DropTally.h"
#include "game/dragdrop/KeyboardDragDrop.h"
#include "game/dragdrop/ObjectEvents.h"
#include "game/dragdrop/ObjectSettings.h"
#include "game/dragdrop/PanelSettings.h"
#include "game/dragdrop/TapDragDrop.h"

// Each class is registered under a string that matches its C++ name. KeyboardPiece and TapCatcher
// have no header named after them in the includes. The header only forward-declares TypeRegistry,
// so these Add calls need the full definition from TypeRegistry.h.
void RegisterDragDropTypes(askisi::TypeRegistry& r) {
  r.Add<DragDropManager>("DragDropManager");
  r.Add<PanelSettings>("PanelSettings");
  r.Add<ObjectSettings>("ObjectSettings");
  r.Add<ObjectEvents>("ObjectEvents");
  r.Add<AIManager>("AIManager");
  r.Add<DropTally>("DropTally");
  r.Add<KeyboardPiece>("KeyboardPiece");
  r.Add<KeyboardDragDrop>("KeyboardDragDrop");
  r.Add<TapCatcher>("TapCatcher");
  r.Add<TapDragDrop>("TapDragDrop");
}
