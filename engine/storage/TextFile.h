// Whole-file text operations (UTF-8): the log file, exported records, imported word lists, and the
// files written for the person at the keyboard (exports, new scenes, the changed menu).
#pragma once
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace askisi {

// Thrown by ReadAllText: what() is the whole sentence naming the path, reason() only why (for callers
// that name the file their own way).
class TextFileError : public std::runtime_error {
 public:
  TextFileError(const std::string& path, const std::string& reason);
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};

// True when path names something that exists and is not a directory.
bool FileExists(const std::string& path);
// Creates or overwrites the file with text exactly (UTF-8, no BOM), as one step: the text is written
// beside the file (as ".<name>.tmp"), flushed to the disk and renamed over it, and the folder flushed
// after, so a kill, a crash, a power cut or a full disk leaves the old file (or none) or the new one,
// never a part of the text. Throws std::runtime_error naming the path on failure.
void CreateText(const std::string& path, const std::string& text);
// Replaces the file's text by update(old) in the same way, old being nullptr when there is no file.
// Reading, update and replacement hold a lock on the file's folder, so processes that change files
// there through UpdateText or CreateText take turns and none loses another's change; a reader never
// sees a half-written text. Throws std::runtime_error naming the path on failure (whatever update
// throws passes through), and the file stays as it was.
void UpdateText(const std::string& path, const std::function<std::string(const std::string* old)>& update);
// Appends text in one write, creating the file if missing; on failure the file is cut back to its
// old length where possible, and std::runtime_error naming the path is thrown.
void AppendText(const std::string& path, const std::string& text);
// The file's lines split on "\n", "\r\n" and "\r", without terminators; a final terminator gives no
// extra empty line and a leading UTF-8 BOM is skipped. Throws std::runtime_error
// "Could not find file '<path>'" when it is missing, and TextFileError (see ReadAllText) for what is
// no regular file or is larger than kMaxLinesFileBytes.
constexpr size_t kMaxLinesFileBytes = size_t(256) << 20;
std::vector<std::string> ReadAllLines(const std::string& path);
// The whole file's bytes as they are (no BOM or line-end handling). Only a regular file is read: a
// directory, a device (/dev/zero), a pipe or a socket is refused without reading, and so is a file of
// more than maxBytes bytes, also one that grows past it while being read. Throws TextFileError, whose
// reason() is e.g. "no such file", "it is a directory", "it is not a regular file (a device, a pipe or
// a socket)" or "it is larger than the limit of 1048576 bytes".
std::string ReadAllText(const std::string& path, size_t maxBytes);

// Where a file written for a user may land. Whatever the rules, such a file is never written through
// a symbolic link, over something that is no regular file, over a SQLite database or the -wal, -shm
// or -journal file beside one, nor into a folder that does not exist.
struct UserFileRules {
  bool replace = true;               // false: a file already there is refused ("it already exists")
  std::vector<std::string> keepOut;  // folders of the learner's saved data: nothing is written in them
};

// Files written for a user as one change. Stage writes each text beside its place (a hidden file of
// a name of its own in the same folder) and flushes it to the disk, so a full disk is met there and
// nothing is in place yet; Commit moves them into place in the order staged, flushing each folder.
// A failure throws std::runtime_error naming the file and why ("Could not write file '…': …") and
// leaves what was there as it was: staged texts are removed, and a Commit that fails part way
// removes the files it had newly made (a replaced file keeps its new text). Destroying the object
// without Commit removes what was staged.
class UserFiles {
 public:
  UserFiles();
  ~UserFiles();
  UserFiles(const UserFiles&) = delete;
  UserFiles& operator=(const UserFiles&) = delete;
  void Stage(const std::string& path, const std::string& text, const UserFileRules& rules = {});
  void Commit();

 private:
  struct Staged;
  std::vector<Staged> staged_;
};

// One file written for a user in the same way.
void WriteUserFile(const std::string& path, const std::string& text, const UserFileRules& rules = {});

}  // namespace askisi
