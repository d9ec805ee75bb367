// CurlTransport: libcurl's multi interface on the frame loop's thread; each Pump performs what is
// ready and never waits unless asked to. No thread of its own: the requests are few and small,
// and a pump costs a poll of their sockets.
#ifndef __EMSCRIPTEN__
#include <curl/curl.h>

#include <map>
#include <mutex>

#include "engine/net/HttpTransport.h"

namespace askisi {
namespace {

// The function-local flag makes libcurl's global setup run once per process, however many
// transports are constructed.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// curl hands over a body in pieces, so each call appends. Returning any count other than size *
// count would make curl abort the transfer with a write error.
size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

std::string Reason(CURLcode code, const char* detail, double timeout) {
  switch (code) {
    case CURLE_COULDNT_CONNECT:
      return "connection refused";
    case CURLE_COULDNT_RESOLVE_HOST:
      return "host not found";
    case CURLE_OPERATION_TIMEDOUT: {
      // %g drops trailing zeros: a timeout of 10.0 reads "timed out after 10 s", 2.5 reads "timed
      // out after 2.5 s".
      char buf[64];
      std::snprintf(buf, sizeof buf, "timed out after %g s", timeout);
      return buf;
    }
    case CURLE_GOT_NOTHING:
      return "connection closed with no answer";
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
      return std::string("connection closed in the middle of the answer") +
             (detail && *detail ? std::string(" (") + detail + ")" : "");
    default:
      return detail && *detail ? std::string(detail) : std::string(curl_easy_strerror(code));
  }
}

class CurlTransport : public HttpTransport {
 public:
  CurlTransport() {
    GlobalInit();
    multi_ = curl_multi_init();
  }
  // Requests still in flight are dropped without calling their done. Each easy handle leaves the
  // multi handle before it is freed, and the multi handle goes last.
  ~CurlTransport() override {
    for (auto& [easy, r] : running_) {
      curl_multi_remove_handle(multi_, easy);
      curl_easy_cleanup(easy);
      curl_slist_free_all(r.headers);
    }
    curl_multi_cleanup(multi_);
  }

  // Only queues the request: the transfer advances, and done is called, inside later Pump calls.
  void Send(HttpRequest request, Done done) override {
    CURL* easy = curl_easy_init();
    Running& r = running_[easy];
    // Moved into the map node before any option is set, because curl keeps a pointer to the
    // POSTFIELDS bytes instead of copying them.
    r.request = std::move(request);
    r.done = std::move(done);
    for (const auto& [name, value] : r.request.headers)
      r.headers = curl_slist_append(r.headers, (name + ": " + value).c_str());
    // A 100-continue round trip only slows small posts down.
    r.headers = curl_slist_append(r.headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_URL, r.request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.request.method.c_str());
    if (r.request.method != "GET") {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.request.body.data());
      // The explicit size lets a body containing zero bytes go out whole; without it curl would
      // stop at the first one.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.request.body.size()));
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, r.headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &r.response.body);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r.error);
    // Whole milliseconds: 1.5 s becomes 1500. curl takes 0 as no time limit.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(r.request.timeoutSeconds * 1000));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_PRIVATE, easy);
    curl_multi_add_handle(multi_, easy);
  }

  void Pump(double waitSeconds) override {
    if (running_.empty()) return;
    int still = 0;
    curl_multi_perform(multi_, &still);
    if (waitSeconds > 0 && still > 0) {
      // Returns as soon as a socket has activity, so waitSeconds is an upper bound: 0.25 waits at
      // most 250 ms.
      curl_multi_poll(multi_, nullptr, 0, static_cast<int>(waitSeconds * 1000), nullptr);
      curl_multi_perform(multi_, &still);
    }
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      CURL* easy = m->easy_handle;
      auto it = running_.find(easy);
      if (it == running_.end()) continue;
      Running r = std::move(it->second);
      running_.erase(it);
      if (m->data.result == CURLE_OK) {
        long status = 0;
        // An HTTP error such as 404 is still CURLE_OK, so it arrives here with its status and
        // body.
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        r.response.status = static_cast<int>(status);
      } else {
        // Status 0 marks a transfer that failed; a partly received body is discarded.
        r.response.status = 0;
        r.response.body.clear();
        r.response.error = Reason(m->data.result, r.error, r.request.timeoutSeconds);
      }
      // Invalidates m, so its result has to be read before this call.
      curl_multi_remove_handle(multi_, easy);
      curl_easy_cleanup(easy);
      curl_slist_free_all(r.headers);
      // The entry is already out of running_, so done may call Send. It must not destroy this
      // transport, since the loop goes on to use multi_.
      if (r.done) r.done(r.response);
    }
  }

  size_t InFlight() const override { return running_.size(); }

 private:
  struct Running {
    HttpRequest request;
    Done done;
    HttpResponse response;
    // curl does not copy this list, so it is freed only after the easy handle.
    curl_slist* headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};
  };
  CURLM* multi_ = nullptr;
  // std::map: the nodes stay put, so the body buffer and error text curl writes to never move.
  std::map<CURL*, Running> running_;
};

}  // namespace

std::unique_ptr<HttpTransport> MakePlatformTransport() {
  return std::make_unique<CurlTransport>();
}

std::string PageQuery() {
  return "";
}

}  // namespace askisi
#endif
