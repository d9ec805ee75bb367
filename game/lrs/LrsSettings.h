// LrsSettings: where a learning record store is and who the learner is to it, from the page's
// launch address (endpoint, auth, actor, registration, activity_id) or from the desktop's own
// settings (an endpoint, a netrc file for the credential, the learner's name as an account).
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace askisi {

struct LrsSettings {
  std::string endpoint;        // the xAPI endpoint, ending in '/'
  std::string authorization;   // the Authorization header's value; never logged nor stored
  nlohmann::json actor;        // the learner, an Agent
  std::string registration;    // the launch's registration (a UUID), or ""
  std::string activityBase;    // the IRI the exercises' IRIs are made under (no trailing '/')
  std::string launchActivity;  // the launch's activity_id, or ""
  int mastery = 80;            // the percentage of the most points that passes
  // The actor is the learner's stored name, as an account of the store's site (the desktop).
  bool learnerAccount = false;
};

// What a launch or a setting gave: none at all, settings, or why they cannot be used.
struct LrsLaunch {
  std::optional<LrsSettings> settings;
  std::string error;  // names the parameter and what was expected
};

// The game's own IRI for exercises when no launch gives one.
inline constexpr const char* kOwnActivityBase = "urn:askisi:exercise";

// From a page address's query ("?endpoint=...&auth=...&actor=..."): none when it has no
// endpoint; an error for a malformed endpoint, actor, registration or activity_id.
LrsLaunch LaunchFromQuery(const std::string& query);

// For the desktop: `endpoint` with the credential of its host from the netrc file `netrcFile`
// (refused when other users may read it), the learner `learnerName` as an account of the
// endpoint's site.
LrsLaunch LaunchFromSettings(const std::string& endpoint, const std::string& netrcFile,
                             const std::string& learnerName, int mastery);

// Checks: an absolute http(s) URL with a host and no user part; "" when good, else why not.
std::string EndpointProblem(const std::string& endpoint);
// An Agent with exactly one identifier (mbox "mailto:", mbox_sha1sum, openid or account with
// homePage and name); "" when good.
std::string ActorProblem(const nlohmann::json& actor);
bool IsUuid(const std::string& text);

// Percent-decoding of a query value ('+' is a space).
std::string DecodeQueryValue(const std::string& value);
std::string Base64(const std::string& bytes);

}  // namespace askisi
