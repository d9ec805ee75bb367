// Text files through POSIX calls, so that every failure carries the system's reason, an append is a
// single write() on an O_APPEND descriptor and a whole-file write is a rename of a flushed file.
#include "engine/storage/TextFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace askisi {
namespace {

[[noreturn]] void Fail(const char* verb, const std::string& path, int err) {
  throw std::runtime_error(std::string("Could not ") + verb + " file '" + path +
                           "': " + std::system_category().message(err));
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closing reports late write errors (some file systems only report them here).
  int Close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

// Writes all of text, continuing after short writes (signals, pipes).
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Reads fd to its end into data, at most limit bytes; sets tooLong (and stops) when there is more.
// Returns 0, or the errno of a failed read.
int ReadToEnd(int fd, size_t sizeHint, size_t limit, std::string& data, bool& tooLong) {
  data.clear();
  if (sizeHint <= limit) data.reserve(sizeHint);
  tooLong = false;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    if (static_cast<size_t>(n) > limit - data.size()) {
      tooLong = true;
      return 0;
    }
    data.append(buffer, static_cast<size_t>(n));
  }
}

// The folder that holds path ("." for a bare name), as open() wants it.
std::string FolderOf(const std::string& path) {
  const std::string parent = std::filesystem::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

// An exclusive lock on a folder for writers that replace files in it. flock() locks die with their
// process, so a killed writer never leaves the folder locked; a live one holding it for longer than
// the wait below is reported instead of waited for without end.
class FolderLock {
 public:
  explicit FolderLock(const std::string& path)
      : fd_(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    // A folder that cannot be opened is reported by the write that follows, with its own reason.
    if (fd_.get() < 0) return;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) break;  // a file system without locks (the browser's): go on unlocked
      if (std::chrono::steady_clock::now() > giveUp)
        throw std::runtime_error("Could not write file '" + path +
                                 "': another program has been writing in its folder for 5 seconds");
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

 private:
  Descriptor fd_;
};

// Flushes the folder that holds path, so that a rename into it outlives a power cut. File systems
// that cannot flush a folder (EINVAL) keep their renames anyway.
int SyncFolderOf(const std::string& path) {
  Descriptor dir(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return errno;
  if (::fsync(dir.get()) != 0 && errno != EINVAL && errno != EROFS) return errno;
  return 0;
}

// Writes text to "." + name + ".tmp" beside path, flushes it to the disk and renames it over path.
// Only a holder of the folder's lock calls this, so the fixed name is never written by two at once;
// one left by a killed writer is simply written over.
void ReplaceWith(const std::string& path, const std::string& text) {
  const std::filesystem::path p(path);
  const std::string temp = (p.parent_path() / ("." + p.filename().string() + ".tmp")).string();
  auto fail = [&](int err) {
    ::unlink(temp.c_str());
    Fail("write", path, err);
  };
  Descriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) Fail("create", path, errno);
  if (!WriteAll(fd.get(), text.data(), text.size())) fail(errno);
  // Without the flush a power cut soon after the rename may leave an empty file on some file
  // systems: the rename reaches the disk before the data.
  if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS) fail(errno);
  if (fd.Close() != 0) fail(errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) fail(errno);
  if (const int err = SyncFolderOf(path)) Fail("write", path, err);
}

// The current text of path, or nothing when there is no file.
bool ReadIfThere(const std::string& path, std::string& text) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return false;
    Fail("read", path, errno);
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) Fail("read", path, errno);
  if (S_ISDIR(st.st_mode)) Fail("read", path, EISDIR);
  bool tooLong = false;
  if (const int err = ReadToEnd(fd.get(), static_cast<size_t>(st.st_size), std::numeric_limits<size_t>::max(),
                                text, tooLong))
    Fail("read", path, err);
  return true;
}

}  // namespace

TextFileError::TextFileError(const std::string& path, const std::string& reason)
    : std::runtime_error("Could not read file '" + path + "': " + reason), path_(path), reason_(reason) {}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void CreateText(const std::string& path, const std::string& text) {
  FolderLock lock(path);
  ReplaceWith(path, text);
}

void UpdateText(const std::string& path, const std::function<std::string(const std::string* old)>& update) {
  FolderLock lock(path);
  std::string old;
  const bool there = ReadIfThere(path, old);
  ReplaceWith(path, update(there ? &old : nullptr));
}

void AppendText(const std::string& path, const std::string& text) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
  if (fd.get() < 0) Fail("open", path, errno);
  if (!text.empty()) {
    struct stat before;
    const bool knowSize = ::fstat(fd.get(), &before) == 0;
    ssize_t n;
    do {
      n = ::write(fd.get(), text.data(), text.size());
    } while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(text.size())) {
      const int err = n < 0 ? errno : ENOSPC;  // a short write to a file means the disk filled up
      // Cut a partial append off, unless someone else appended meanwhile: their text is not ours to
      // remove.
      struct stat after;
      if (n > 0 && knowSize && ::fstat(fd.get(), &after) == 0 && after.st_size == before.st_size + n) {
        [[maybe_unused]] const int ignored = ::ftruncate(fd.get(), before.st_size);  // best effort
      }
      Fail("append to", path, err);
    }
  }
  if (fd.Close() != 0) Fail("append to", path, errno);
}

std::vector<std::string> ReadAllLines(const std::string& path) {
  std::string data;
  try {
    data = ReadAllText(path, kMaxLinesFileBytes);
  } catch (const TextFileError& e) {
    if (e.reason() == "no such file") throw std::runtime_error("Could not find file '" + path + "'");
    throw;
  }

  std::vector<std::string> lines;
  size_t start = data.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  const size_t size = data.size();
  for (size_t i = start; i < size; ++i) {
    const char c = data[i];
    if (c != '\n' && c != '\r') continue;
    lines.emplace_back(data, start, i - start);
    if (c == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < size) lines.emplace_back(data, start, size - start);
  return lines;
}

std::string ReadAllText(const std::string& path, size_t maxBytes) {
  // O_NONBLOCK so that opening a pipe with no writer returns at once instead of waiting for one; the
  // type check below refuses it anyway.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    const int err = errno;
    if (err == ENOENT) throw TextFileError(path, "no such file");
    throw TextFileError(path, std::system_category().message(err));
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) throw TextFileError(path, std::system_category().message(errno));
  if (S_ISDIR(st.st_mode)) throw TextFileError(path, "it is a directory");
  if (!S_ISREG(st.st_mode))
    throw TextFileError(path, "it is not a regular file (a device, a pipe or a socket)");
  const std::string limitText = "it is larger than the limit of " + std::to_string(maxBytes) + " bytes";
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) throw TextFileError(path, limitText);
  bool tooLong = false;
  std::string data;
  if (const int err = ReadToEnd(fd.get(), static_cast<size_t>(st.st_size), maxBytes, data, tooLong))
    throw TextFileError(path, std::system_category().message(err));
  if (tooLong) throw TextFileError(path, limitText);
  return data;
}

namespace {

[[noreturn]] void Refuse(const std::string& path, const std::string& reason) {
  throw std::runtime_error("Could not write file '" + path + "': " + reason);
}

bool StartsWithSqliteHeader(const std::string& path) {
  static constexpr char kHeader[] = "SQLite format 3";  // and its NUL: 16 bytes
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return false;
  char head[sizeof kHeader] = {};
  return ::read(fd.get(), head, sizeof head) == static_cast<ssize_t>(sizeof head) &&
         std::equal(head, head + sizeof head, kHeader);
}

bool Inside(const std::filesystem::path& folder, const std::filesystem::path& outer) {
  auto f = folder.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++f) {
    if (o->empty()) continue;  // a trailing separator
    if (f == folder.end() || *f != *o) return false;
  }
  return true;
}

// Refuses, with the reason, what a file for a user may not be written over or into.
void CheckUserTarget(const std::string& path, const UserFileRules& rules) {
  namespace fs = std::filesystem;
  const std::string folder = FolderOf(path);
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    Refuse(path, "the folder '" + folder + "' does not exist");
  std::error_code ec;
  const fs::path realFolder = fs::canonical(folder, ec);
  for (const std::string& keep : rules.keepOut) {
    std::error_code kec;
    const fs::path realKeep = fs::weakly_canonical(keep, kec);
    if (!ec && !kec && Inside(realFolder, realKeep))
      Refuse(path, "the folder '" + keep + "' holds the learner's saved data; write the file elsewhere");
  }
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    Fail("write", path, errno);
  }
  if (S_ISLNK(st.st_mode)) Refuse(path, "it is a symbolic link (name the file itself, not a link to it)");
  if (!S_ISREG(st.st_mode)) Refuse(path, "it is not a regular file");
  if (!rules.replace) Refuse(path, "it already exists; choose another name or remove it first");
  if (StartsWithSqliteHeader(path)) Refuse(path, "it is a database (the learner's saved data)");
  const std::string name = fs::path(path).filename().string();
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const size_t n = std::char_traits<char>::length(suffix);
    if (name.size() > n && name.compare(name.size() - n, n, suffix) == 0 &&
        StartsWithSqliteHeader(path.substr(0, path.size() - n)))
      Refuse(path, "it belongs to the database beside it (the learner's saved data)");
  }
}

}  // namespace

struct UserFiles::Staged {
  std::string path, temp;
  bool replace = true;
  bool placed = false;
  bool existed = false;
};

UserFiles::UserFiles() = default;

UserFiles::~UserFiles() {
  for (const Staged& s : staged_)
    if (!s.placed) ::unlink(s.temp.c_str());
}

void UserFiles::Stage(const std::string& path, const std::string& text, const UserFileRules& rules) {
  CheckUserTarget(path, rules);
  const std::filesystem::path p(path);
  std::string temp = (p.parent_path() / ("." + p.filename().string() + ".XXXXXX")).string();
  Descriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) Fail("write", path, errno);
  staged_.push_back({path, temp, rules.replace});
  auto fail = [&](int err) {
    ::unlink(temp.c_str());
    staged_.pop_back();
    Fail("write", path, err);
  };
  // mkostemp makes the file readable by its owner alone; a scene or an export is read by others too.
  struct stat st;
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  if (::fchmod(fd.get(), mode) != 0) fail(errno);
  if (!WriteAll(fd.get(), text.data(), text.size())) fail(errno);
  if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS) fail(errno);
  if (fd.Close() != 0) fail(errno);
}

void UserFiles::Commit() {
  for (Staged& s : staged_) {
    int err = 0;
    if (s.replace) {
      struct stat st;
      s.existed = ::lstat(s.path.c_str(), &st) == 0;
      if (::rename(s.temp.c_str(), s.path.c_str()) != 0) err = errno;
    } else if (::link(s.temp.c_str(), s.path.c_str()) == 0) {
      // A link fails when the name is taken, even by a file made since Stage looked.
      ::unlink(s.temp.c_str());
    } else if (errno == EEXIST) {
      err = EEXIST;
    } else {
      // File systems without hard links: a look, then the rename.
      struct stat st;
      if (::lstat(s.path.c_str(), &st) == 0)
        err = EEXIST;
      else if (::rename(s.temp.c_str(), s.path.c_str()) != 0)
        err = errno;
    }
    if (!err) {
      s.placed = true;
      err = SyncFolderOf(s.path);
    }
    if (err) {
      for (Staged& done : staged_)
        if (done.placed && !done.existed && &done != &s) ::unlink(done.path.c_str());
      if (s.placed && !s.existed) ::unlink(s.path.c_str());
      for (Staged& done : staged_)
        done.placed = done.placed && done.existed;
      if (err == EEXIST) Refuse(s.path, "it already exists; choose another name or remove it first");
      Fail("write", s.path, err);
    }
  }
}

void WriteUserFile(const std::string& path, const std::string& text, const UserFileRules& rules) {
  UserFiles files;
  files.Stage(path, text, rules);
  files.Commit();
}

}  // namespace askisi
