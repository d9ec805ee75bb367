// The scene-file schema and the component reference: both are made from the registry, the
// committed copies are current, every shipped scene names the schema and passes it, and the
// schema flags the mistakes a teacher makes while typing.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/commands/AskisiApp.h"
#include "tests/storage/TempDir.h"

namespace {
namespace fs = std::filesystem;

// Root of every path into the source tree used below: the committed schema and reference, the
// shipped scenes and the validator script.
const fs::path kSource = ASKISI_SOURCE_DIR;

// Binary mode keeps the bytes as they are for the exact comparisons below. A file that cannot be
// opened reads as an empty string, not as an error.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Output {
  int code;
  std::string out, err;
};

// Runs the command inside the test process on string streams, so the exit code, the output and the
// error text can each be checked apart.
Output Askisi(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int code = askisi::RunAskisi(args, askisi::Backends{}, out, err);
  return {code, out.str(), err.str()};
}

// Directory iteration has no set order; sorting gives the validator the same argument order on
// each run.
std::vector<std::string> ShippedScenes() {
  std::vector<std::string> files;
  for (auto& e : fs::recursive_directory_iterator(kSource / "content"))
    if (e.path().string().ends_with(".scene.json")) files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// Runs the validator on `files`; the exit code (3: no jsonschema module) and what it printed.
Output Validate(const std::vector<std::string>& files) {
  // The single quotes keep a path with spaces as one shell argument.
  std::string cmd = "python3 '" + (kSource / "tests/commands/validate_scenes.py").string() + "' '" +
                    (kSource / "content/askisi.schema.json").string() + "'";
  for (auto& f : files)
    cmd += " '" + f + "'";
  // popen hands over standard output alone, so error text is folded into it; a Python traceback
  // then shows in `out`, while `err` stays empty.
  cmd += " 2>&1";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    // Read to the end before pclose: a validator still writing into a full pipe would otherwise
    // never finish normally.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
      out.append(buf, n);
    // pclose gives a wait status, not the exit code, so it must be unpacked; a process ended by a
    // signal becomes -1.
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, ""};
  }
  // Reached only when popen itself fails. If the shell starts but finds no python3, the result is
  // the shell's own code, 127, with its message in `out`.
  return {-1, "", "cannot run python3"};
}

TEST(SceneSchema, TheCommittedSchemaAndReferenceAreCurrent) {
  Output schema = Askisi({"schema"});
  ASSERT_EQ(schema.code, 0) << schema.err;
  // Compared inside EXPECT_TRUE so that a mismatch prints the command to run instead of both whole
  // texts.
  EXPECT_TRUE(schema.out == ReadFile(kSource / "content/askisi.schema.json"))
      << "content/askisi.schema.json is out of date: run `askisi schema --out content/askisi.schema.json`";
  Output doc = Askisi({"describe", "--format", "markdown"});
  ASSERT_EQ(doc.code, 0) << doc.err;
  EXPECT_TRUE(doc.out == ReadFile(kSource / "docs/components.md"))
      << "docs/components.md is out of date: run `askisi describe --format markdown > docs/components.md`";
}

TEST(SceneSchema, EveryShippedSceneNamesTheSchemaAndPassesIt) {
  std::vector<std::string> files = ShippedScenes();
  ASSERT_FALSE(files.empty());
  // The text must match to the space. `../` leads to content/askisi.schema.json only from a folder
  // directly under content/.
  for (auto& f : files)
    EXPECT_NE(ReadFile(f).find("\"$schema\": \"../askisi.schema.json\""), std::string::npos) << f;
  Output r = Validate(files);
  // Skipping leaves the test here, but failures of the `$schema` checks above still count.
  if (r.code == 3)
    GTEST_SKIP() << "python3-jsonschema is not installed (scripts/install-deps.sh installs it)";
  EXPECT_EQ(r.code, 0) << r.out << r.err;
}

TEST(SceneSchema, FlagsWhatATeacherMistypes) {
  // `message` is a fragment of the validator's output, so it depends on the wording of jsonschema;
  // `what` only labels a failure.
  const struct {
    const char* what;
    const char* component;
    const char* message;
  } cases[] = {
      {"a misspelt field", R"({"type": "Zorbel.ZRBGameController", "timeBonnus": 20})",
       "'timeBonnus' was unexpected"},
      {"internal state", R"({"type": "Zorbel.ZRBGameController", "currentLevel": 3})",
       "'currentLevel' was unexpected"},
      {"a text for a number", R"({"type": "Zorbel.ZRBGameController", "time": "60 δευτερόλεπτα"})",
       "is not of type 'number'"},
      {"out of range", R"({"type": "ObjectSettings", "ReturnSpeed": 7})",
       "7 is greater than the maximum of 2"},
      {"not an enum member", R"({"type": "PanelSettings", "LockObject": "Locked"})", "'Locked'"},
      {"an unknown type", R"({"type": "TextLable", "text": "x"})", "'TextLable' is not one of"},
      {"a call a scene may not wire",
       R"({"type": "Button", "onClick": [{"target": "A", "call": "Zorbel.ZRBLoadLevel.ExecuteLoadLevel"}]})",
       "'Zorbel.ZRBLoadLevel.ExecuteLoadLevel' is not one of"},
      {"a misspelt pair field", R"({"type": "Zorbel.ZRBGameController",
          "pairsTextText": [{"firstText": "a", "secondText": "b"}, {"fristText": "c"}]})",
       "'fristText' was unexpected"},
      {"a slice of two borders", R"({"type": "Image", "slice": [40, 40]})", "[40, 40] is too short"},
      {"a slice of five borders", R"({"type": "Image", "slice": [1, 2, 3, 4, 5]})", "is too long"},
      {"a negative border", R"({"type": "Image", "slice": [8, 8, -8, 8]})",
       "-8 is less than the minimum of 0"},
      {"a border in part pixels", R"({"type": "Image", "slice": [8, 8, 8.5, 8]})",
       "is not of type 'integer'"},
  };
  askisi::testing::TempDir dir;
  std::vector<std::string> files;
  for (auto& c : cases) {
    // Named by the count before the push: the first case is 0.scene.json, so files[i] belongs to
    // cases[i].
    std::string file = dir / (std::to_string(files.size()) + ".scene.json");
    std::ofstream(file) << R"({"scene": "S", "objects": [{"name": "A", "components": [)" << c.component
                        << "]}]}";
    files.push_back(file);
  }
  // Each broken file alone: the validator names that one mistake.
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    Output r = Validate({files[i]});
    if (r.code == 3) GTEST_SKIP() << "python3-jsonschema is not installed";
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find(cases[i].message), std::string::npos) << r.out;
  }
  // What those cases get wrong, given right, passes.
  std::string good = dir / "good.scene.json";
  std::ofstream(good) << R"({"scene": "S", "objects": [{"name": "A", "components": [)"
                      << R"({"type": "Image", "slice": [40, 0, 40, 12]}]}]})";
  // Needs no check for code 3, since the loop above has already skipped the test in that case.
  Output r = Validate({good});
  EXPECT_EQ(r.code, 0) << r.out;
}

TEST(Describe, ATypesFieldsOperationsAndTexts) {
  Output r = Askisi({"describe", "ObjectSettings"});
  ASSERT_EQ(r.code, 0) << r.err;
  for (const char* want :
       {"ReturnSpeed", "0.1 to 2", "Returning speed", "[Locking Object]", "CurrentPos", "state", "PointerUp"})
    EXPECT_NE(r.out.find(want), std::string::npos) << want << "\n" << r.out;

  Output load = Askisi({"describe", "ZRBLoadLevel"});
  ASSERT_EQ(load.code, 0) << load.err;
  // The two leading spaces and the bracket keep `LoadLevel` from matching inside
  // `ExecuteLoadLevel(`. An operation not listed gives an empty string, which fails the
  // expectations below.
  auto lineOf = [&](const std::string& name) {
    size_t at = load.out.find("  " + name + "(");
    return at == std::string::npos ? std::string() : load.out.substr(at, load.out.find('\n', at) - at);
  };
  // Agrees with the schema case above, where wiring `ExecuteLoadLevel` to a button is refused.
  EXPECT_NE(lineOf("LoadLevel").find("may wire"), std::string::npos) << load.out;
  EXPECT_NE(lineOf("ExecuteLoadLevel").find("code only"), std::string::npos) << load.out;

  Output log = Askisi({"describe", "Main3"});
  EXPECT_NE(log.out.find("«Λέξεις»"), std::string::npos) << log.out;

  Output unknown = Askisi({"describe", "TextLable"});
  EXPECT_EQ(unknown.code, 1);
  EXPECT_NE(unknown.err.find("unknown component type 'TextLable'"), std::string::npos) << unknown.err;
}

}  // namespace
