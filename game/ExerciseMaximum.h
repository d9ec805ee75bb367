// ExerciseMaximum: the best score an exercise scene allows, read from its built scene, for the
// results rows that earlier versions saved without one.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The pairs of a matching game, the questions of a quiz or the pieces of a drag-and-drop tally
// in the named scene of the current engine's scene source; empty when the scene cannot be built
// or holds none of them.
std::optional<int32_t> ExerciseMaximum(const std::string& scene);
