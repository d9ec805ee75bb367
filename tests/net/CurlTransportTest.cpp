// The desktop transport against a stand-in server on loopback that misbehaves on purpose in the
// ways a record store or its network can (no listener, an error status, no answer in time, a
// connection closed before or in the middle of the answer), where the real store cannot be made
// to; and that a request arrives as sent.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "engine/net/HttpTransport.h"

namespace askisi {
namespace {

int Listen(uint16_t& port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(fd, 4);
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  port = ntohs(a.sin_port);
  return fd;
}

// Serves one connection on its own thread: reads the request whole, then lets `act` answer (or
// not) on the socket; the connection is closed when act returns, or when the test ends.
class StandIn {
 public:
  using Act = std::function<void(int fd)>;
  explicit StandIn(Act act) : listener_(Listen(port_)) {
    thread_ = std::thread([this, act] {
      pollfd p{listener_, POLLIN, 0};
      while (!stop_ && poll(&p, 1, 50) == 0) {
      }
      if (stop_) return;
      const int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      request_ = ReadRequest(fd);
      act(fd);
      // Held open until the test is over when the act wants no answer at all.
      close(fd);
    });
  }
  ~StandIn() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/xAPI/statements"; }
  const std::string& Request() const { return request_; }
  std::atomic<bool> stop_{false};

 private:
  std::string ReadRequest(int fd) {
    std::string in;
    char buf[4096];
    size_t want = std::string::npos;
    while (want == std::string::npos || in.size() < want) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 50) == 0) {
        if (stop_) break;
        continue;
      }
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) break;
      in.append(buf, static_cast<size_t>(n));
      const size_t end = in.find("\r\n\r\n");
      if (end != std::string::npos && want == std::string::npos) {
        size_t length = 0;
        const size_t at = in.find("Content-Length: ");
        if (at != std::string::npos && at < end) length = std::stoul(in.substr(at + 16));
        want = end + 4 + length;
      }
    }
    return in;
  }
  uint16_t port_ = 0;
  int listener_;
  std::thread thread_;
  std::string request_;
};

void Write(int fd, const std::string& s) {
  ssize_t n = write(fd, s.data(), s.size());
  (void)n;
}

// Sends one request and pumps until its answer (the transport's own timeout bounds the wait).
HttpResponse Exchange(HttpTransport& t, const std::string& url, double timeout = 10) {
  HttpRequest r;
  r.method = "POST";
  r.url = url;
  r.headers = {{"Content-Type", "application/json"}, {"X-Experience-API-Version", "1.0.3"}};
  r.body = R"([{"id":"1"}])";
  r.timeoutSeconds = timeout;
  std::optional<HttpResponse> got;
  t.Send(r, [&](const HttpResponse& response) { got = response; });
  EXPECT_FALSE(got) << "a callback ran inside Send";
  while (!got)
    t.Pump(0.05);
  EXPECT_EQ(t.InFlight(), 0u);
  return *got;
}

TEST(CurlTransportTest, ARequestArrivesAsSentAndItsAnswerComesBack) {
  auto t = MakePlatformTransport();
  StandIn server([](int fd) { Write(fd, "HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\n[\"a\",1]\n"); });
  const HttpResponse r = Exchange(*t, server.Url());
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "[\"a\",1]\n");
  const std::string& in = server.Request();
  EXPECT_EQ(in.rfind("POST /xAPI/statements HTTP/1.1\r\n", 0), 0u) << in;
  EXPECT_NE(in.find("\r\nX-Experience-API-Version: 1.0.3\r\n"), std::string::npos) << in;
  EXPECT_NE(in.find("\r\nContent-Type: application/json\r\n"), std::string::npos) << in;
  EXPECT_EQ(in.find("Expect:"), std::string::npos) << in;
  EXPECT_EQ(in.substr(in.size() - 12), R"([{"id":"1"}])");
}

TEST(CurlTransportTest, EachFaultIsAnsweredWithItsStatusOrItsReason) {
  struct Case {
    const char* name;
    StandIn::Act act;
    double timeout;
    int status;
    const char* says;  // in the body for an answer, in the error for none
  };
  const Case cases[] = {
      {"server error",
       [](int fd) { Write(fd, "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops"); }, 10,
       500, "oops"},
      {"credential refused",
       [](int fd) { Write(fd, "HTTP/1.1 401 Unauthorized\r\nContent-Length: 14\r\n\r\n{\"message\":1}\n"); },
       10, 401, "message"},
      {"bad request", [](int fd) { Write(fd, "HTTP/1.1 400 Bad Request\r\nContent-Length: 2\r\n\r\n{}"); },
       10, 400, "{}"},
      {"closed before any answer", [](int) {}, 10, 0, "connection closed with no answer"},
      {"closed in the middle of the answer",
       [](int fd) { Write(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n[\"6c1b"); }, 10, 0,
       "connection closed in the middle of the answer"},
      {"no answer in time",
       [](int fd) {
         // Holds the connection without a word until the client gives up and closes it.
         char c;
         pollfd p{fd, POLLIN, 0};
         while (poll(&p, 1, 50) == 0) {
         }
         ssize_t n = read(fd, &c, 1);
         (void)n;
       },
       0.3, 0, "timed out after 0.3 s"},
  };
  for (const Case& c : cases) {
    auto t = MakePlatformTransport();
    StandIn server(c.act);
    const HttpResponse r = Exchange(*t, server.Url(), c.timeout);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.error;
    const std::string& where = r.status ? r.body : r.error;
    EXPECT_NE(where.find(c.says), std::string::npos) << c.name << ": '" << where << "'";
  }
}

TEST(CurlTransportTest, NobodyListeningIsAConnectionRefused) {
  uint16_t port = 0;
  close(Listen(port));  // a port that was just free and has no listener now
  auto t = MakePlatformTransport();
  const HttpResponse r = Exchange(*t, "http://127.0.0.1:" + std::to_string(port) + "/xAPI/statements");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.error, "connection refused");
}

TEST(CurlTransportTest, OnlyWebAddressesAreFollowed) {
  auto t = MakePlatformTransport();
  const HttpResponse r = Exchange(*t, "file:///etc/passwd");
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.error.empty());
}

}  // namespace
}  // namespace askisi
