// ScriptRunner: runs parsed scenario commands against a live engine, frame by frame, and reports
// the first failed expectation or script error with the script's file and line.
#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/runner/ScriptCommand.h"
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

 private:
  struct Expectation {
    bool holds = false;
    std::string expected, actual;
  };
  void Execute(const ScriptCommand& c);
  void Frames(int64_t n);
  void Seconds(double s);
  void Click(const ScriptCommand& c);
  void Pointer(const ScriptCommand& c);
  void Type(const ScriptCommand& c);
  void Call(const ScriptCommand& c);
  void CallStatic(const ScriptCommand& c);
  void Set(const ScriptCommand& c);
  void Dump(const ScriptCommand& c);
  Expectation Expect(const ScriptCommand& c);
  Expectation ExpectField(const ScriptCommand& c, SceneObject& obj);
  Expectation ExpectPref(const ScriptCommand& c);
  Expectation ExpectFile(const ScriptCommand& c);

  SceneObject& Object(const std::string& path);
  const TypeDesc& TypeNamed(const std::string& name);
  Component& ComponentOn(SceneObject& obj, const std::string& path, const TypeDesc& type);
  const FieldDesc& FieldOf(const TypeDesc& named, const Component& c, const std::string& field);
  Json Normalize(const Json& expected, FieldKind kind, const FieldDesc* field, const Component* c);
  std::string DataFile(const std::string& name) const;
  void PrintLog();

  Engine& engine_;
  std::string scriptName_;
  std::ostream& out_;
  std::ostream& err_;
  int expectationsHeld_ = 0;
};

}  // namespace askisi
