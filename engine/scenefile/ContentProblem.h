// What goes wrong in content: a problem that stops a scene from loading (ContentProblem) and a
// picture or sound that is missing but lets the scene load with a placeholder (AssetError).
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace askisi {

struct ContentProblem {
  ContentProblem() = default;
  ContentProblem(std::string file, std::string place, std::string message, bool warning = false,
                 std::string at = "")
      : file(std::move(file)),
        place(std::move(place)),
        message(std::move(message)),
        warning(warning),
        at(std::move(at)) {}

  std::string file;     // the scene file as the content folder names it
  std::string place;    // "line:column", "object 'A/B', component Image, field 'picture'", or ""
  std::string message;  // what is wrong and what was expected
  // A warning lets the scene load (a value outside its range, internal state set by the file);
  // its message starts with "warning: ".
  bool warning = false;
  // "line:column" in the file of what `place` names (a field's key, an object's brace), or "".
  std::string at;

  // "file:place: message (line L, column C)" (the parts that are empty left out).
  std::string Text() const;
};

struct AssetError {
  std::string file;       // the scene file
  std::string object;     // object path in the scene
  std::string component;  // registered type name
  std::string field;
  std::string message;  // "missing picture 'x.png'"
  std::string at;       // "line:column" of the field in the scene file, or ""

  ContentProblem AsProblem() const;
  std::string Text() const { return AsProblem().Text(); }
};

// The text with what a terminal would act on made visible: C0 and C1 control characters, DEL,
// line and paragraph separators and the bidirectional controls become \n, \t, \x00, \u{2028}
// and the like, and bytes that are not UTF-8 become \xNN, so that a name cannot start a line of
// its own or reorder what follows it.
std::string EscapeControlCharacters(const std::string& text);

// The texts of several problems, one per line.
std::string JoinProblems(const std::vector<ContentProblem>& problems);

}  // namespace askisi
