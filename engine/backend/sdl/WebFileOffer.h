// WebFileOffer: in the browser a file is offered as a download: the page makes a Blob of the
// bytes and clicks a hidden <a download> link to it, as a web page's own "save" button does.
#pragma once
#include "engine/storage/FileOffer.h"

namespace askisi {

class WebFileOffer : public FileOffer {
 public:
  // Fails (with the reason) where there is no page to download from, as under node.
  OfferedFile Offer(const std::string& fileName, std::string_view bytes,
                    const std::string& mimeType) override;
};

}  // namespace askisi
