// RegisterEngineTypes: core classes first, since the UI kit's classes name them as bases.
#include "engine/scenefile/EngineTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/reflect/CoreTypes.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/UiSystem.h"

namespace askisi {

void RegisterEngineTypes(TypeRegistry& r) {
  RegisterCoreTypes(r);
  RegisterAudioTypes(r);
  RegisterUiTypes(r);
}

}  // namespace askisi
