// Hyphenator: where a Greek word may be broken between syllables, from the Greek hyphenation
// patterns (Debian's hyphen-el) read by libhyphen. Built without libhyphen, or without the
// patterns on the machine, it knows no breaks and says so.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace askisi {

class Hyphenator {
 public:
  // Loads the first pattern file found among `files`; the default list is where Debian puts them.
  explicit Hyphenator(std::vector<std::string> files = DefaultFiles());
  ~Hyphenator();
  Hyphenator(const Hyphenator&) = delete;
  Hyphenator& operator=(const Hyphenator&) = delete;

  struct Word {
    bool greek = false;          // letters are Greek only (leading and trailing punctuation aside)
    std::vector<size_t> breaks;  // byte offsets into the word where a hyphen may go, ascending
  };
  // The syllable breaks of one word (UTF-8, without spaces). Capitals and tonos are fine; a word
  // with a letter of another script is not Greek and has no breaks.
  Word Breaks(std::string_view word) const;
  // Whether patterns were loaded (false: every word has no breaks).
  bool Ready() const { return dict_ != nullptr; }
  const std::string& File() const { return file_; }

  static std::vector<std::string> DefaultFiles();

 private:
  void* dict_ = nullptr;  // HyphenDict*, kept out of this header
  std::string file_;
};

}  // namespace askisi
