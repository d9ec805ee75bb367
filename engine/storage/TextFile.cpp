// Text files through POSIX calls, so that every failure carries the system's reason, an append is a
// single write() on an O_APPEND descriptor and a whole-file write is a rename of a flushed file.
#include "engine/storage/TextFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace askisi
