// FileOffer: how the game hands a file it made (an export) to the person at the screen without
// knowing the platform: saved into a folder on a desktop, a download in a browser.
//   FileOffer        the interface, and the one in use (Current, Install)
//   FolderFileOffer  writes the file into a folder (by default the data directory)
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace askisi {

// What became of an offered file.
struct OfferedFile {
  bool ok = false;
  bool downloaded = false;     // the browser took it as a download: there is no path here
  std::filesystem::path path;  // where it was written, when it was saved into a folder
  std::string error;           // why not, when !ok
};

class FileOffer {
 public:
  virtual ~FileOffer() = default;
  // Offers `bytes` as a file called `fileName` (a plain name, no folders) of type `mimeType`.
  virtual OfferedFile Offer(const std::string& fileName, std::string_view bytes,
                            const std::string& mimeType) = 0;

  // The offer in use: the one installed, else a FolderFileOffer into the data directory.
  static FileOffer& Current();
  // Makes `offer` the one in use (nullptr: back to the data directory's).
  static void Install(std::unique_ptr<FileOffer> offer);
};

class FolderFileOffer : public FileOffer {
 public:
  // An empty folder means the data directory at the time of each offer.
  explicit FolderFileOffer(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}
  // Writes the file whole through WriteUserFile (flushed beside, then renamed over any older one;
  // never through a link, over what is no regular file or over a database), making the folder when
  // missing. A name with a folder part, "." or ".." is refused.
  OfferedFile Offer(const std::string& fileName, std::string_view bytes,
                    const std::string& mimeType) override;
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

// True for a file name that names no folder: not empty, no '/' or '\\', not "." or "..".
bool IsPlainFileName(const std::string& fileName);

}  // namespace askisi
