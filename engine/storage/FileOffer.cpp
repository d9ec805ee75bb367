// The folder offer writes as every file for a user is written (WriteUserFile): beside, flushed and
// renamed, so a reader (a spreadsheet opening the last export) never sees half a file, a failed
// write or a power cut leaves the older file as it was, and nothing is written through a link or
// over the learner's database.
#include "engine/storage/FileOffer.h"

#include <system_error>

#include "engine/storage/DataDirectory.h"
#include "engine/storage/TextFile.h"

namespace askisi {
namespace {

// Owns the installed offer; it stays null until Install is given one, and Current reads null as
// "use the data directory".
std::unique_ptr<FileOffer>& Installed() {
  static std::unique_ptr<FileOffer> offer;
  return offer;
}

OfferedFile Failed(std::string why) {
  OfferedFile f;
  f.error = std::move(why);
  return f;
}

}  // namespace

FileOffer& FileOffer::Current() {
  static FolderFileOffer dataDirectory;
  return Installed() ? *Installed() : dataDirectory;
}

// The assignment destroys the offer installed before, so a reference obtained earlier from Current
// must not be used after this call.
void FileOffer::Install(std::unique_ptr<FileOffer> offer) {
  Installed() = std::move(offer);
}

bool IsPlainFileName(const std::string& fileName) {
  return !fileName.empty() && fileName != "." && fileName != ".." &&
         fileName.find_first_of("/\\") == std::string::npos && fileName.find('\0') == std::string::npos;
}

OfferedFile FolderFileOffer::Offer(const std::string& fileName, std::string_view bytes, const std::string&) {
  if (!IsPlainFileName(fileName)) return Failed("'" + fileName + "' is not a plain file name");
  const std::filesystem::path folder = folder_.empty() ? DataDirectory() : folder_;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec))
    return Failed("cannot make the folder '" + folder.string() + "'");
  const std::filesystem::path target = folder / fileName;
  try {
    WriteUserFile(target.string(), std::string(bytes));
  } catch (const std::exception& e) {
    return Failed(e.what());
  }
  OfferedFile f;
  f.ok = true;
  f.path = target;
  return f;
}

}  // namespace askisi
