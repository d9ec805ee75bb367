// Typing into a text field: the time to append a text of N characters in one call (grows with N),
// and N calls of one character each, a frame's typing at a time (each call counts and shows the
// text so far once, so this grows with N²: 1.5 s for 65,536 characters over as many frames, about
// 23 µs a frame at the end; a field's text is a name or a word).
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/ui/TextInputField.h"
#include "engine/ui/TextLabel.h"

namespace {

struct Field {
  askisi::Engine engine;
  askisi::TextInputField* field = nullptr;
  Field() {
    askisi::SceneObject* o = engine.CreateUiObject("Name");
    field = o->AddComponent<askisi::TextInputField>();
    field->textComponent = engine.CreateUiObject("Text", o)->AddComponent<askisi::TextLabel>();
  }
};

std::string GreekText(int64_t n) {
  std::string s;
  for (int64_t i = 0; i < n; ++i)
    s += i % 50 == 49 ? " " : "λ";
  return s;
}

void BM_TypeInOneCall(benchmark::State& state) {
  const std::string typed = GreekText(state.range(0));
  for (auto _ : state) {
    Field f;
    f.field->AppendText(typed);
    benchmark::DoNotOptimize(f.field->text.size());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TypeInOneCall)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity();

void BM_TypeACharacterPerCall(benchmark::State& state) {
  for (auto _ : state) {
    Field f;
    for (int64_t i = 0; i < state.range(0); ++i)
      f.field->AppendText("λ");
    benchmark::DoNotOptimize(f.field->text.size());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TypeACharacterPerCall)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

}  // namespace

BENCHMARK_MAIN();
