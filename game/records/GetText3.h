// GetText3: the results log viewer of "/Log3.txt".
#pragma once
#include "engine/reflect/TypeRegistry.h"
#include "game/records/ResultsLogViewer.h"

class GetText3 : public ResultsLogViewer {
 public:
  GetText3() : ResultsLogViewer("/Log3.txt", /*checkSettings=*/false) {}
  GetText3(const GetText3&) = default;

  static void Describe(askisi::TypeDescriber<GetText3>& d);
};
