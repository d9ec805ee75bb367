// Text files through POSIX calls, so that every failure carries the system's reason and an append
// is a single write() on an O_APPEND descriptor.
#include "engine/storage/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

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

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void CreateText(const std::string& path, const std::string& text) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) Fail("create", path, errno);
  if (!WriteAll(fd.get(), text.data(), text.size())) Fail("write", path, errno);
  if (fd.Close() != 0) Fail("write", path, errno);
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
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) throw std::runtime_error("Could not find file '" + path + "'");
    Fail("read", path, errno);
  }
  std::string data;
  struct stat st;
  if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode)) data.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("read", path, errno);
    }
    if (n == 0) break;
    data.append(buffer, static_cast<size_t>(n));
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

}  // namespace askisi
