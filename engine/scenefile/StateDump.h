// The state dump: everything a scripted run or a bug report needs to see of a running game, as JSON.
#pragma once
#include "engine/core/Engine.h"
#include "engine/reflect/Value.h"

namespace askisi {

// {"scene": NAME, "objects": [OBJECT...], "kept": [OBJECT...], "preferences": [{key, kind, value}],
//  "log": [{level, text}]}; OBJECT is {name, tag, active, path, components: {Type: {field: value}},
// children: [OBJECT...]} with every registered field (base classes' included). A second component
// of the same type on one object is keyed "Type[1]", and so on.
Json DumpState(const Engine& engine);

// One object and its subtree, in the dump's form.
Json DumpObject(const SceneObject& obj);

}  // namespace askisi
