// WebFetchTransport: the page's fetch() through web/askisi-xapi.js. The page keeps each request's
// outcome until a pump takes it, so a callback always runs on the frame loop, as on the desktop.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/net/HttpTransport.h"

// clang-format off
EM_JS(void, askisi_net_fetch, (int id, const char* request), {
  if (!Module.askisiNet) throw new Error("this page has no askisi-xapi.js");
  Module.askisiNet.send(id, JSON.parse(UTF8ToString(request)));
});
// A JSON array of the requests that ended since the last call, or 0 when none did.
EM_JS(char*, askisi_net_take, (), {
  return Module.askisiNet ? Module.askisiNet.take() : 0;
});
EM_JS(char*, askisi_net_page_query, (), {
  var q = (typeof location !== "undefined" && location.search) ? location.search : "";
  if (!q) return 0;
  var n = lengthBytesUTF8(q) + 1;
  var p = _malloc(n);
  stringToUTF8(q, p, n);
  return p;
});
// clang-format on

namespace askisi {
namespace {

class WebFetchTransport : public HttpTransport {
 public:
  void Send(HttpRequest request, Done done) override {
    const int id = next_++;
    nlohmann::json headers = nlohmann::json::object();
    for (const auto& [name, value] : request.headers)
      headers[name] = value;
    nlohmann::json r = {{"method", request.method},
                        {"url", request.url},
                        {"headers", headers},
                        {"body", request.body},
                        {"timeoutMs", static_cast<int>(request.timeoutSeconds * 1000)}};
    running_[id] = std::move(done);
    askisi_net_fetch(id, r.dump().c_str());
  }

  void Pump(double) override {
    if (running_.empty()) return;
    char* taken = askisi_net_take();
    if (!taken) return;
    nlohmann::json ended = nlohmann::json::parse(taken, nullptr, false);
    std::free(taken);
    if (!ended.is_array()) return;
    for (const auto& e : ended) {
      auto it = running_.find(e.value("id", -1));
      if (it == running_.end()) continue;
      Done done = std::move(it->second);
      running_.erase(it);
      HttpResponse response;
      response.status = e.value("status", 0);
      response.body = e.value("body", "");
      response.error = e.value("error", "");
      if (done) done(response);
    }
  }

  size_t InFlight() const override { return running_.size(); }

 private:
  int next_ = 1;
  std::map<int, Done> running_;
};

}  // namespace

std::unique_ptr<HttpTransport> MakePlatformTransport() {
  return std::make_unique<WebFetchTransport>();
}

std::string PageQuery() {
  char* q = askisi_net_page_query();
  std::string out = q ? q : "";
  std::free(q);
  return out;
}

}  // namespace askisi
#endif
