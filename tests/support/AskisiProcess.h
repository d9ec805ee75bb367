// Running the askisi executable from a test, as a person runs it from the source folder.
//   ShellQuote   one argument for sh, whatever it holds
//   RunAskisi    the exit code and what it printed (stdout and stderr together, or apart)
#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "tests/storage/TempDir.h"

namespace askisi::testing {

inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct AskisiResult {
  int code = -1;
  std::string out;  // stdout, and stderr too unless kept apart
  std::string err;  // stderr, when kept apart
};

#ifdef ASKISI_EXE
// Runs askisi from the source folder (scenario and content paths are relative to it) with `env`
// (variable assignments) before it.
inline AskisiResult RunAskisi(const std::string& args, const std::string& env = "",
                              bool stderrApart = false) {
  TempDir dir;
  std::string errFile = dir / "stderr";
  std::string cmd = "cd " + ShellQuote(ASKISI_SOURCE_DIR) + " && " + env + " " + ShellQuote(ASKISI_EXE) +
                    " " + args + (stderrApart ? " 2>" + ShellQuote(errFile) : std::string(" 2>&1"));
  AskisiResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
    r.out.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (stderrApart)
    if (FILE* e = fopen(errFile.c_str(), "r")) {
      while ((n = fread(buf.data(), 1, buf.size(), e)) > 0)
        r.err.append(buf.data(), n);
      fclose(e);
    }
  return r;
}
#endif

}  // namespace askisi::testing
