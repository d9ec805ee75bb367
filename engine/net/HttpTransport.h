// HttpTransport: HTTP requests that never block a frame. A request is started, the transport is
// pumped once a frame, and the request's callback runs from a pump once it has ended, with the
// answer or the reason there was none. The desktop sends through libcurl's multi interface, the
// browser through the page's fetch().
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace askisi {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  // Sent as given. A header may carry a credential: a transport never logs headers.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  double timeoutSeconds = 30;  // the whole request, connecting included
};

struct HttpResponse {
  int status = 0;     // the HTTP status; 0 when no answer came
  std::string body;   // the answer's body
  std::string error;  // when status is 0: why ("connection refused", "timed out after 30 s", ...)
  bool Answered() const { return status > 0; }
};

class HttpTransport {
 public:
  using Done = std::function<void(const HttpResponse&)>;
  virtual ~HttpTransport() = default;
  // Starts the request. `done` is called exactly once, from a later Pump, never from Send.
  virtual void Send(HttpRequest request, Done done) = 0;
  // Moves the requests on and calls `done` for each that ended. Waits at most waitSeconds for
  // something to happen (0: never waits, as in a frame).
  virtual void Pump(double waitSeconds = 0) = 0;
  // Requests started and not yet handed back.
  virtual size_t InFlight() const = 0;
};

// This platform's transport: libcurl on the desktop, fetch() in the browser; none when the build
// has neither.
std::unique_ptr<HttpTransport> MakePlatformTransport();

// The query part of the address the program was opened at ("?endpoint=...&auth=..." in the
// browser); "" on the desktop.
std::string PageQuery();

}  // namespace askisi
