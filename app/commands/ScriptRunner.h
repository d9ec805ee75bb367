// ScriptRunner: runs parsed scenario commands against a live engine, frame by frame, and reports
// the first failed expectation or script error with the script's file and line. What each command
// does is its row's run (ScriptCommands.cpp); the runner holds what the rows share: the engine,
// the frame delta, stepping frames and time, and finding objects, components and fields with
// errors that list what there is.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "app/commands/ScriptCommand.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Value.h"

namespace askisi {

struct TypeDesc;
struct FieldDesc;

class ScriptRunner {
 public:
  // Exit codes of `askisi run`.
  static constexpr int kPassed = 0;
  static constexpr int kExpectFailed = 1;
  static constexpr int kScriptError = 2;

  // `scriptName` prefixes every message ("tests/scenarios/x.script:12: ..."). Results of shared
  // operations and `dump` without a file go to `out`; failures and errors to `err`.
  ScriptRunner(Engine& engine, std::string scriptName, std::ostream& out, std::ostream& err);

  // Runs the commands in order and stops at the first failed expect (kExpectFailed) or error
  // (kScriptError); on either it also prints the log's errors and warnings.
  int Run(const std::vector<ScriptCommand>& commands);

  // The real delta of each frame that the runner steps; `delta` changes it.
  float frameDelta = 1.0f / 60.0f;
  int ExpectationsHeld() const { return expectationsHeld_; }

  // For the commands' rows. Each lookup throws CommandError saying what there is instead.
  Engine& GetEngine() { return engine_; }
  std::ostream& Out() { return out_; }
  void Frames(int64_t n);
  void Seconds(double s);  // frames of frameDelta until s unscaled seconds have passed
  SceneObject& Object(const std::string& path);
  const TypeDesc& TypeNamed(const std::string& name);
  Component& ComponentOn(SceneObject& obj, const std::string& path, const TypeDesc& type);
  std::string ComponentNames(const SceneObject& obj) const;  // "Placement, Image" (or "none")
  const FieldDesc& FieldOf(const TypeDesc& named, const Component& c, const std::string& field);
  // An expected value in the form the field's get gives: an object path for a reference, the
  // field's own reading of an enum member's name or number.
  Json Normalize(const Json& expected, FieldKind kind, const FieldDesc* field, const Component* c);
  // A data-directory file name (its words already checked to stay inside) as a path; fails when
  // a link inside the data directory leads out of it.
  std::string DataFile(const std::string& name) const;

 private:
  void PrintLog();

  Engine& engine_;
  std::string scriptName_;
  std::ostream& out_;
  std::ostream& err_;
  int expectationsHeld_ = 0;
};

}  // namespace askisi
