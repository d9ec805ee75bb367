// Scene-file text to a JSON document: places in the text (line:column), the document builder
// that notes repeated keys and refuses deep nesting, and the parser's problems as content problems.
//   LineColumn(s), ValidUtf8   places and printable parser messages
//   DomBuilder                  the document builder (also for parts of a file read on their own)
//   RefuseNul, PreScan, Parse   the checks and the parse; Places, the table of key places
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/reflect/Value.h"
#include "engine/scenefile/ContentProblem.h"
#include "engine/scenefile/SceneLoader.h"

namespace askisi::scenetext {

// The line:column (both from 1) of several byte offsets in one pass over the text; columns count
// UTF-8 characters, as editors do.
std::map<size_t, std::string> LineColumns(const std::string& text, std::vector<size_t> offsets);
// The line:column of one byte offset.
std::string LineColumn(const std::string& text, size_t offset);
// The text with bytes that are not UTF-8 (and control characters) shown as '?'.
std::string ValidUtf8(const std::string& s);

// The document builder. Beside the document it keeps the parser's error position (a plain parse
// loses it for some errors, such as a number too large), notes a key repeated in one object (as
// the key is inserted, so the document need not be walked again) and stops at a nesting deeper
// than kMaxSceneNesting, so that no document that deep is ever made.
class DomBuilder {
 public:
  explicit DomBuilder(Json& root, int maxDepth = kMaxSceneNesting) : root_(&root), maxDepth_(maxDepth) {}
  // Starts again on another value, `maxDepth` levels deep at most (its own lists' room kept).
  void Reset(Json& root, int maxDepth) {
    root_ = &root;
    maxDepth_ = maxDepth;
    open_.clear();
    repeatedKey = tooDeep = failed = false;
  }
  // The value has ended (a scalar at once, a list or object at its closing bracket).
  bool Done() const { return open_.empty(); }
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  bool null() { return Add(nullptr); }
  bool boolean(bool v) { return Add(v); }
  bool number_integer(number_integer_t v) { return Add(v); }
  bool number_unsigned(number_unsigned_t v) { return Add(v); }
  bool number_float(number_float_t v, const string_t&) { return Add(v); }
  bool string(string_t& v) { return Add(std::move(v)); }
  bool binary(binary_t& v) { return Add(Json::binary(std::move(v))); }
  bool start_object(std::size_t) { return Open(Json::value_t::object); }
  bool key(string_t& v) {
    auto [it, inserted] = open_.back()->get_ref<Json::object_t&>().emplace(std::move(v), nullptr);
    // The builder of a plain parse keeps the last value of a repeated key; so does this one.
    if (!inserted) repeatedKey = true;
    slot_ = &it->second;
    return true;
  }
  bool end_object() {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) { return Open(Json::value_t::array); }
  bool end_array() {
    open_.pop_back();
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    failed = true;
    this->position = position;
    message = ex.what();
    return false;
  }

  bool repeatedKey = false;
  bool tooDeep = false;
  bool failed = false;
  size_t position = 0;
  std::string message;

 private:
  // Puts a value where the parser is: the root, the next item of a list or the value of a key.
  template <class V>
  Json* Place(V&& v) {
    if (open_.empty()) {
      *root_ = Json(std::forward<V>(v));
      return root_;
    }
    Json& top = *open_.back();
    if (top.is_array()) {
      auto& list = top.get_ref<Json::array_t&>();
      list.emplace_back(std::forward<V>(v));
      return &list.back();
    }
    *slot_ = Json(std::forward<V>(v));
    return slot_;
  }
  template <class V>
  bool Add(V&& v) {
    Place(std::forward<V>(v));
    return true;
  }
  bool Open(Json::value_t kind) {
    if (open_.size() >= static_cast<size_t>(maxDepth_)) {
      tooDeep = true;
      return false;
    }
    open_.push_back(Place(kind));
    return true;
  }

  Json* root_;
  int maxDepth_;
  std::vector<Json*> open_;  // the lists and objects being filled, outermost first
  Json* slot_ = nullptr;     // the value of the key just read
};

// A scene file is text: a NUL byte is refused (with its offset) before any other reading.
bool RefuseNul(const std::string& text, const std::string& file, std::vector<ContentProblem>& errors);
// A scan of the raw text, with no parser: finds a NUL byte or a nesting too deep and returns false
// with one error naming its place. When asked, also notes where each object key starts (its
// opening quote) and each object opens, in the order the parser meets them, so that problems
// found by the parser's callbacks, which carry no position, can name a place.
bool PreScan(const std::string& text, const std::string& file, std::vector<ContentProblem>& errors,
             std::vector<size_t>* keyOffsets = nullptr, std::vector<size_t>* objectOffsets = nullptr);

// Where each JSON pointer's key (or, for an object, its opening brace) is in one text (a scene
// file or a template), worked out the first time a problem asks.
class Places {
 public:
  explicit Places(const std::string& text) : text_(text) {}
  // The byte offset of a pointer's key or brace, or npos.
  size_t Find(const std::string& pointer) {
    if (!built_) Build();
    auto it = table_.find(pointer);
    return it == table_.end() ? std::string::npos : it->second;
  }
  const std::string& Text() const { return text_; }
  // The line:column of a byte offset, as LineColumn gives it. The first call notes the line and
  // column every few hundred bytes, so that each call after reads at most that far: a file with
  // thousands of problems is not read again for each.
  std::string LineColumnOf(size_t offset);

 private:
  void Build();
  const std::string& text_;
  bool built_ = false;
  std::unordered_map<std::string, size_t> table_;
  struct Mark {
    uint32_t line, column;
  };
  std::vector<Mark> marks_;  // at offsets 0, kMarkEvery, 2 * kMarkEvery, ...
  static constexpr size_t kMarkEvery = 256;
};

// Parses a scene file's text into `doc`, or adds one problem (more for repeated keys) and returns
// false. What must not reach the parser is refused first (a NUL byte), or as the parser meets it
// (a nesting too deep; its place is then found by the raw scan).
bool Parse(const std::string& text, const std::string& file, Json& doc, std::vector<ContentProblem>& errors);

}  // namespace askisi::scenetext
