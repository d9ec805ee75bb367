// XapiSender: takes the queue's statements to the record store in batches (a POST of an array to
// the statements resource), one request at a time, from the frame loop. An unreachable or
// refusing store (no answer, a timeout, 401, 403, 404, 429, 5xx) is tried again after a wait that
// doubles up to a bound; a 400 or 413 for a batch halves the batch until the one statement the
// store refuses is found, which is set aside and logged, so a bad statement never stops the rest.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "engine/net/HttpTransport.h"
#include "game/lrs/LrsSettings.h"
#include "game/lrs/XapiQueue.h"

namespace askisi {

class XapiSender {
 public:
  struct Options {
    size_t batch = 25;
    double firstWait = 1;  // seconds before the first retry
    double longestWait = 120;
    double timeout = 20;  // seconds a request may take
  };
  using Seconds = std::function<double()>;  // a steady clock in seconds

  XapiSender(XapiQueue& queue, HttpTransport& transport, LrsSettings settings, Options options, Seconds now);

  // Starts a batch when none is on its way, something waits and no wait is running.
  void Pump();
  // How many wait for this store, and the last problem ("" when the last request went well).
  size_t Waiting() const { return queue_.CountWaiting(settings_.endpoint); }
  const std::string& Problem() const { return problem_; }
  bool Busy() const { return inFlight_; }
  // When the next try may start (steady seconds), after a failure.
  double NextTry() const { return nextTry_; }
  double CurrentWait() const { return wait_; }
  size_t BatchLimit() const { return limit_; }

 private:
  void Answered(const std::vector<XapiQueue::Entry>& batch, const HttpResponse& r);
  void Retry(const std::string& problem);

  XapiQueue& queue_;
  HttpTransport& transport_;
  LrsSettings settings_;
  Options options_;
  Seconds now_;
  bool inFlight_ = false;
  double nextTry_ = 0;
  double wait_ = 0;
  size_t limit_;
  size_t suspects_ = 0;  // the oldest statements among which a refused one is known to be
  std::string problem_;
};

}  // namespace askisi
