// Waiting for the URL opener to end. The game starts the opener as a grandchild that init adopts,
// so a test cannot wait for it; while a ReapOpeners lives, this process adopts those grandchildren
// instead, and AllEnded returns once every one started so far has ended: a test can then say that
// nothing was opened without hoping that a late opener would have shown itself in time.
#pragma once
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>

namespace askisi::testing {

class ReapOpeners {
 public:
  ReapOpeners() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
  ~ReapOpeners() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
  ReapOpeners(const ReapOpeners&) = delete;
  ReapOpeners& operator=(const ReapOpeners&) = delete;
  // Waits for every child and adopted grandchild of this process.
  static void AllEnded() {
    while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
    }
  }
};

}  // namespace askisi::testing
