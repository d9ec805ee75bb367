// XapiSender: the batch is read from the queue when it is sent, so what the store receives is
// always the stored text; a statement leaves the queue only when the store has said it has it.
#include "game/lrs/XapiSender.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace askisi {
namespace {

std::string Short(const std::string& body) {
  std::string s = body.substr(0, 300);
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

// The store's own words on a refusal: its message or its warnings.
std::string StoreSays(const std::string& body) {
  const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_object()) {
    if (j.contains("warnings") && j["warnings"].is_array() && !j["warnings"].empty()) {
      std::string out;
      for (const auto& w : j["warnings"])
        if (w.is_string()) out += (out.empty() ? "" : "; ") + w.get<std::string>();
      if (!out.empty()) return Short(out);
    }
    if (j.contains("message") && j["message"].is_string()) return Short(j["message"].get<std::string>());
  }
  return Short(body);
}

}  // namespace

XapiSender::XapiSender(XapiQueue& queue, HttpTransport& transport, LrsSettings settings, Options options,
                       Seconds now)
    : queue_(queue),
      transport_(transport),
      settings_(std::move(settings)),
      options_(options),
      now_(std::move(now)),
      limit_(std::max<size_t>(1, options.batch)) {}

void XapiSender::Pump() {
  if (inFlight_ || now_() < nextTry_) return;
  std::vector<XapiQueue::Entry> batch = queue_.Waiting(settings_.endpoint, limit_);
  if (batch.empty()) return;
  std::string body = "[";
  for (size_t i = 0; i < batch.size(); ++i)
    body += (i ? "," : "") + batch[i].statement;
  body += "]";
  HttpRequest request;
  request.method = "POST";
  request.url = settings_.endpoint + "statements";
  request.headers = {{"Content-Type", "application/json"}, {"X-Experience-API-Version", "1.0.3"}};
  if (!settings_.authorization.empty())
    request.headers.emplace_back("Authorization", settings_.authorization);
  request.body = std::move(body);
  request.timeoutSeconds = options_.timeout;
  inFlight_ = true;
  transport_.Send(std::move(request), [this, batch](const HttpResponse& r) { Answered(batch, r); });
}

void XapiSender::Retry(const std::string& problem) {
  wait_ = wait_ <= 0 ? options_.firstWait : std::min(options_.longestWait, wait_ * 2);
  nextTry_ = now_() + wait_;
  const std::string text = "The learning record store at " + settings_.endpoint + ": " + problem;
  if (text != problem_) {
    problem_ = text;
    Log::Warning(text + "; " + std::to_string(Waiting()) + " statements wait and are tried again");
  }
}

void XapiSender::Answered(const std::vector<XapiQueue::Entry>& batch, const HttpResponse& r) {
  inFlight_ = false;
  const int s = r.status;
  if (s >= 200 && s < 300) {
    std::vector<int64_t> rows;
    for (const auto& e : batch)
      rows.push_back(e.row);
    queue_.Sent(rows);
    if (!problem_.empty())
      Log::Info("The learning record store at " + settings_.endpoint + " takes statements again");
    problem_.clear();
    wait_ = 0;
    nextTry_ = 0;
    // Halving on: the refused one is among the suspects left, so their half goes next.
    suspects_ = suspects_ > batch.size() ? suspects_ - batch.size() : 0;
    limit_ = suspects_ > 0 ? (suspects_ + 1) / 2 : std::max<size_t>(1, options_.batch);
    return;
  }
  if ((s == 400 || s == 409 || s == 413) && batch.size() > 1) {
    // One of them (or their size) is refused: the first half alone next, until it is found.
    suspects_ = batch.size();
    limit_ = (batch.size() + 1) / 2;
    return;
  }
  if (s == 400 || s == 409 || s == 413) {
    const std::string reason = "HTTP " + std::to_string(s) + ": " + StoreSays(r.body);
    queue_.SetAside(batch.front().row, reason);
    suspects_ = 0;
    limit_ = std::max<size_t>(1, options_.batch);
    Log::Error("The learning record store at " + settings_.endpoint + " refused statement " +
               batch.front().id + " (" + reason + "); it is kept aside in " +
               (queue_.File().empty() ? std::string("memory") : queue_.File().string()) +
               " and not sent again");
    return;
  }
  if (s == 0) return Retry(r.error.empty() ? "no answer" : r.error);
  if (s == 401 || s == 403) return Retry("the credential was refused (HTTP " + std::to_string(s) + ")");
  return Retry("HTTP " + std::to_string(s) + (r.body.empty() ? "" : " (" + StoreSays(r.body) + ")"));
}

}  // namespace askisi
