// Tests of full and read-only disks without root: the body runs in a forked child that has its own
// user and mount namespaces, where it may mount a small tmpfs over a folder and remount it
// read-only. Nothing of it is seen outside the child, and the test process itself is never changed.
#pragma once
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace askisi::testing {

// What a child run gave: a skip reason when the mechanism is not available here, else the
// failures the body reported ("" when everything held).
struct ChildResult {
  std::string skipped;
  std::string failures;
};

namespace small_disk_detail {

inline bool WriteFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// Own user namespace (mapped to the same ids, so files keep their owner) and mount namespace; a
// root without user namespaces may still take a mount namespace alone.
inline std::string EnterNamespaces() {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
    WriteFile("/proc/self/setgroups", "deny");
    if (!WriteFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") ||
        !WriteFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n"))
      return std::string("cannot map ids in a user namespace: ") + std::strerror(errno);
  } else if (::unshare(CLONE_NEWNS) != 0) {
    return std::string("no user or mount namespace (unshare: ") + std::strerror(errno) + ")";
  }
  // Mounts made here must not travel back to the parent's namespace.
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("cannot make the mounts private: ") + std::strerror(errno);
  return "";
}

}  // namespace small_disk_detail

// Mounts a tmpfs of `bytes` over dir; call it inside RunInChild's body. "" or why not.
inline std::string MountSmallDisk(const std::string& dir, size_t bytes) {
  const std::string options = "size=" + std::to_string(bytes);
  if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0)
    return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
  return "";
}

// Makes the tmpfs mounted over dir read-only. "" or why not.
inline std::string RemountReadOnly(const std::string& dir) {
  if (::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
    return std::string("cannot remount read-only: ") + std::strerror(errno);
  return "";
}

// Writes zeros into file until the disk says it is full.
inline void FillDisk(const std::string& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  static const char zeros[4096] = {};
  while (::write(fd, zeros, sizeof zeros) > 0) {
  }
  while (::write(fd, zeros, 1) > 0) {
  }
  ::close(fd);
}

// Runs body in a forked child inside its own namespaces. body returns "" when everything held, else
// its failures; it may return "skip: <reason>" when a mechanism it needs is missing, which is also
// what a child that cannot enter the namespaces gives.
inline ChildResult RunInChild(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return {"", "pipe failed"};
  const pid_t child = ::fork();
  if (child < 0) return {"", "fork failed"};
  if (child == 0) {
    ::close(fds[0]);
    std::string result = small_disk_detail::EnterNamespaces();
    if (!result.empty()) {
      result = "skip: " + result;
    } else {
      try {
        result = body();
      } catch (const std::exception& e) {
        result = std::string("exception: ") + e.what();
      } catch (...) {
        result = "an exception that is no std::exception";
      }
    }
    const char* data = result.data();
    size_t left = result.size();
    while (left > 0) {
      const ssize_t n = ::write(fds[1], data, left);
      if (n <= 0) break;
      data += n;
      left -= static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return {"", "the child did not finish (status " + std::to_string(status) + "): " + text};
  if (text.rfind("skip: ", 0) == 0) return {text.substr(6), ""};
  return {"", text};
}

}  // namespace askisi::testing

// In a test: runs body in the child, skips with the reason when the mechanism is missing, else
// expects no failures.
#define ASKISI_EXPECT_IN_CHILD(body)                                                    \
  do {                                                                                  \
    const ::askisi::testing::ChildResult result_ = ::askisi::testing::RunInChild(body); \
    if (!result_.skipped.empty()) GTEST_SKIP() << result_.skipped;                      \
    EXPECT_EQ(result_.failures, "");                                                    \
  } while (false)
