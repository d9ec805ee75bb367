// The queue and its sender against a transport the test answers by hand and a clock it moves:
// the ids a store sees across retries, the wait between tries, the halving that finds a refused
// statement, and that nothing leaves the queue without the store's yes.
#include "game/lrs/XapiSender.h"

#include <deque>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/lrs/XapiStatements.h"
#include "tests/storage/TempDir.h"

namespace askisi {
namespace {

class HandTransport : public HttpTransport {
 public:
  struct Pending {
    HttpRequest request;
    Done done;
  };
  std::deque<Pending> pending;
  std::vector<HttpRequest> sent;
  void Send(HttpRequest r, Done d) override {
    sent.push_back(r);
    pending.push_back({std::move(r), std::move(d)});
  }
  void Pump(double) override {}
  size_t InFlight() const override { return pending.size(); }
  // Answers the oldest request.
  void Answer(int status, const std::string& body = "", const std::string& error = "") {
    ASSERT_FALSE(pending.empty());
    Pending p = std::move(pending.front());
    pending.pop_front();
    HttpResponse r;
    r.status = status;
    r.body = body;
    r.error = error;
    p.done(r);
  }
  // The statement ids of a request's body.
  static std::vector<std::string> Ids(const HttpRequest& r) {
    std::vector<std::string> ids;
    for (const auto& s : nlohmann::json::parse(r.body))
      ids.push_back(s["id"]);
    return ids;
  }
};

class XapiSenderTest : public ::testing::Test {
 protected:
  XapiSenderTest() : queue(dir.path() / "preferences.sqlite") {
    settings.endpoint = "http://lrs.example/xapi/";
    settings.authorization = "Basic c2VjcmV0OnNlY3JldA==";
    Log::Clear();
  }
  // Queues n statements with a "bad" flag on those listed; returns their ids in order.
  std::vector<std::string> Fill(int n, std::set<int> bad = {}) {
    std::vector<std::string> ids;
    for (int i = 0; i < n; ++i) {
      nlohmann::json st = {{"id", NewUuid()}, {"n", i}};
      if (bad.count(i)) st["bad"] = true;
      queue.Add(settings.endpoint, st["id"], st.dump());
      ids.push_back(st["id"]);
    }
    return ids;
  }
  XapiSender Sender(size_t batch = 4) {
    XapiSender::Options o;
    o.batch = batch;
    o.firstWait = 1;
    o.longestWait = 8;
    return XapiSender(queue, transport, settings, o, [this] { return now; });
  }
  // A store that refuses any batch holding a "bad" statement and takes every other.
  void AnswerAsStore() {
    const HttpRequest& r = transport.pending.front().request;
    bool bad = false;
    for (const auto& s : nlohmann::json::parse(r.body))
      bad = bad || s.contains("bad");
    if (bad)
      transport.Answer(400, R"({"warnings":["Problem in 'statements.0.actor'"]})");
    else
      transport.Answer(200, "[]");
  }

  askisi::testing::TempDir dir;
  XapiQueue queue;
  HandTransport transport;
  LrsSettings settings;
  double now = 100;
};

TEST_F(XapiSenderTest, ABatchIsTheOldestStatementsPostedAsAnArrayWithTheVersionAndCredential) {
  const auto ids = Fill(6);
  XapiSender sender = Sender(4);
  sender.Pump();
  sender.Pump();  // one request at a time
  ASSERT_EQ(transport.sent.size(), 1u);
  const HttpRequest& r = transport.sent[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.url, "http://lrs.example/xapi/statements");
  const std::vector<std::pair<std::string, std::string>> headers = {
      {"Content-Type", "application/json"},
      {"X-Experience-API-Version", "1.0.3"},
      {"Authorization", "Basic c2VjcmV0OnNlY3JldA=="}};
  EXPECT_EQ(r.headers, headers);
  EXPECT_EQ(HandTransport::Ids(r), std::vector<std::string>(ids.begin(), ids.begin() + 4));
  transport.Answer(200, "[]");
  EXPECT_EQ(sender.Waiting(), 2u);
  sender.Pump();
  EXPECT_EQ(HandTransport::Ids(transport.sent[1]), std::vector<std::string>(ids.begin() + 4, ids.end()));
  transport.Answer(204);
  EXPECT_EQ(sender.Waiting(), 0u);
  sender.Pump();
  EXPECT_EQ(transport.sent.size(), 2u);
}

TEST_F(XapiSenderTest, AnUnreachableOrRefusingStoreGetsTheSameStatementsAfterADoublingWait) {
  const auto ids = Fill(3);
  XapiSender sender = Sender(4);
  struct Fault {
    int status;
    const char* error;
    const char* says;
  };
  const Fault faults[] = {{0, "connection refused", "connection refused"},
                          {0, "timed out after 20 s", "timed out after 20 s"},
                          {503, "", "HTTP 503"},
                          {401, "", "the credential was refused (HTTP 401)"},
                          {0, "connection closed in the middle of the answer", "connection closed"},
                          {500, "", "HTTP 500"}};
  const double waits[] = {1, 2, 4, 8, 8, 8};
  for (size_t i = 0; i < std::size(faults); ++i) {
    sender.Pump();
    ASSERT_EQ(transport.sent.size(), i + 1);
    EXPECT_EQ(HandTransport::Ids(transport.sent[i]), ids) << i;
    transport.Answer(faults[i].status, "", faults[i].error);
    EXPECT_EQ(sender.Waiting(), 3u);
    EXPECT_NE(sender.Problem().find(faults[i].says), std::string::npos) << sender.Problem();
    EXPECT_DOUBLE_EQ(sender.CurrentWait(), waits[i]);
    // Nothing goes before the wait is over.
    now += waits[i] - 0.01;
    sender.Pump();
    EXPECT_EQ(transport.sent.size(), i + 1);
    now += 0.01;
  }
  for (const LogEntry& e : Log::Entries())
    EXPECT_EQ(e.text.find("c2VjcmV0"), std::string::npos) << e.text;
  sender.Pump();
  transport.Answer(200, "[]");
  EXPECT_EQ(sender.Waiting(), 0u);
  EXPECT_EQ(sender.Problem(), "");
  EXPECT_DOUBLE_EQ(sender.CurrentWait(), 0);
}

TEST_F(XapiSenderTest, ARefusedBatchIsHalvedUntilTheRefusedStatementIsFoundAndSetAside) {
  // Eight statements, the sixth refused by the store: the other seven arrive, the sixth is kept
  // aside with the store's words, and the sender ends (no request loops).
  const auto ids = Fill(8, {5});
  XapiSender sender = Sender(8);
  std::vector<std::string> arrived;
  for (int step = 0; step < 40 && sender.Waiting() > 0; ++step) {
    sender.Pump();
    ASSERT_EQ(transport.pending.size(), 1u) << step;
    const HttpRequest r = transport.pending.front().request;
    const bool refused = r.body.find("\"bad\"") != std::string::npos;
    AnswerAsStore();
    if (!refused)
      for (const auto& id : HandTransport::Ids(r))
        arrived.push_back(id);
  }
  EXPECT_EQ(sender.Waiting(), 0u);
  std::vector<std::string> expected = ids;
  expected.erase(expected.begin() + 5);
  EXPECT_EQ(arrived, expected);
  const auto aside = queue.SetAsideEntries();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(aside[0].first.id, ids[5]);
  EXPECT_NE(aside[0].second.find("HTTP 400: Problem in 'statements.0.actor'"), std::string::npos)
      << aside[0].second;
  EXPECT_TRUE(Log::Contains(LogLevel::Error, ids[5]));
  // 8 (refused) → 4 (ok) → 2 (refused) → 1 (ok) → 1 (refused: aside) → 2 (ok).
  std::vector<size_t> sizes;
  for (const HttpRequest& r : transport.sent)
    sizes.push_back(HandTransport::Ids(r).size());
  EXPECT_EQ(sizes, (std::vector<size_t>{8, 4, 2, 1, 1, 2}));
  sender.Pump();
  EXPECT_TRUE(transport.pending.empty());
}

TEST_F(XapiSenderTest, TheQueueOutlivesTheSenderAndAStatementIsResentWithItsFirstId) {
  const auto ids = Fill(2);
  {
    XapiSender sender = Sender();
    sender.Pump();
    transport.Answer(0, "", "connection refused");
  }
  // The game closes and opens again: a new queue on the same file, a new sender.
  XapiQueue reopened(dir.path() / "preferences.sqlite");
  XapiSender::Options o;
  XapiSender again(reopened, transport, settings, o, [this] { return now; });
  again.Pump();
  ASSERT_EQ(transport.sent.size(), 2u);
  EXPECT_EQ(HandTransport::Ids(transport.sent[1]), ids);
  EXPECT_EQ(transport.sent[1].body, transport.sent[0].body);
  transport.Answer(200, "[]");
  EXPECT_EQ(reopened.CountWaiting(settings.endpoint), 0u);
}

TEST_F(XapiSenderTest, StatementsForAnotherStoreWaitForIt) {
  Fill(2);
  queue.Add("http://other.example/xapi/", NewUuid(), R"({"x":1})");
  XapiSender sender = Sender();
  sender.Pump();
  EXPECT_EQ(HandTransport::Ids(transport.sent[0]).size(), 2u);
  transport.Answer(200);
  EXPECT_EQ(queue.CountWaiting("http://other.example/xapi/"), 1u);
}

TEST_F(XapiSenderTest, AStatementIdIsStoredOnce) {
  const std::string id = NewUuid();
  queue.Add(settings.endpoint, id, "{}");
  EXPECT_THROW(queue.Add(settings.endpoint, id, "{}"), std::runtime_error);
  EXPECT_EQ(queue.CountWaiting(settings.endpoint), 1u);
}

}  // namespace
}  // namespace askisi
