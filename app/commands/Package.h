// `askisi package`: the web build (make web) with some exercises, or the whole menu, in one zip a
// school's platform takes: a SCORM 1.2 or 2004 package (imsmanifest.xml at the root) or a plain
// zip with index.html at the root. Only the files the chosen scenes need go in (their scene files,
// the templates they place, their pictures and sounds, the fonts), each under an ASCII name.
#pragma once
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace askisi {

struct PackageOptions {
  std::string format;               // "scorm12", "scorm2004" or "zip"
  std::string out;                  // the zip file to write
  std::vector<std::string> scenes;  // the exercises; empty with `menu`
  bool menu = false;                // the start menu and every scene it leads to
  std::string title;                // the package's title for the platform ("" : from the scenes)
  int mastery = 80;                 // the percentage of the score that passes
  std::string web = "build-web";    // the web build's folder
};

// What cannot be packed: the message names the file and the place.
struct PackageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct PackageResult {
  std::vector<std::string> files;  // the names inside the zip, in order
  std::vector<std::string> notes;  // what the teacher should know (a scene without its voice clip)
  size_t bytes = 0;                // the zip's size
};

// The ASCII name a file of the web build has inside a package: each part of the path that holds
// anything beyond ASCII letters, digits, '.', '-' and '_' is written in Latin letters and followed
// by a short digest of the part as it was, so two names never meet and every run gives the same.
std::string AsciiPackageName(const std::string& path);

// Writes the package (beside `out`, flushed, then moved over it; never through a symbolic link);
// nothing is written when it throws.
PackageResult MakePackage(const PackageOptions& options);

// `askisi package ...`: `args` start with "package". Returns the exit code.
int PackageCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The lines of `askisi --help` for the command.
const char* PackageUsage();

}  // namespace askisi
