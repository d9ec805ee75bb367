// GetText: the results log viewer of "/Log.txt".
#pragma once
#include "engine/reflect/TypeRegistry.h"
#include "game/records/ResultsLogViewer.h"

class GetText : public ResultsLogViewer {
 public:
  GetText() : ResultsLogViewer("/Log.txt", /*checkSettings=*/true) {}
  GetText(const GetText&) = default;

  static void Describe(askisi::TypeDescriber<GetText>& d);
};
