// LrsSettings: a launch is checked whole before the game sends anything, so a teacher's mistake
// in the launch address shows as one message naming the parameter, not as refused statements.
#include "game/lrs/LrsSettings.h"

#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace askisi {
namespace {

// Splits on '&' and '=' before decoding, so an escaped %26 or %3D stays inside its value. A name
// without '=' maps to "", and a repeated name keeps its last value.
std::map<std::string, std::string> ParseQuery(std::string q) {
  std::map<std::string, std::string> out;
  if (!q.empty() && q[0] == '?') q.erase(0, 1);
  std::stringstream in(q);
  std::string part;
  while (std::getline(in, part, '&')) {
    if (part.empty()) continue;
    // Only the first '=' separates, so base64 padding survives: "auth=Basic%20YQ==" gives "auth"
    // and "Basic YQ==".
    const size_t eq = part.find('=');
    std::string name = DecodeQueryValue(part.substr(0, eq));
    std::string value = eq == std::string::npos ? "" : DecodeQueryValue(part.substr(eq + 1));
    out[name] = value;
  }
  return out;
}

// The sender appends "statements" straight to the endpoint, so the slash has to be there already.
std::string WithSlash(std::string url) {
  if (!url.empty() && url.back() != '/') url += '/';
  return url;
}

// An IRI as xAPI means it: a scheme, ':' and more, with no spaces.
bool LooksLikeIri(const std::string& s) {
  // Something must stand on both sides of the colon: "mailto:" alone and ":x" both fail.
  const size_t colon = s.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= s.size()) return false;
  if (!std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  // Bytes above 127 pass, so an IRI may hold UTF-8 letters; the cast to unsigned keeps them from
  // comparing as negative.
  for (unsigned char c : s)
    if (c <= ' ') return false;
  return true;
}

std::string Origin(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t path = url.find('/', scheme + 3);
  return url.substr(0, path);
}

std::string Host(const std::string& url) {
  std::string o = Origin(url);
  o = o.substr(o.find("://") + 3);
  // An IPv6 host has colons of its own, so it is cut after the bracket instead: "[::1]:8080" gives
  // "[::1]", brackets kept.
  if (!o.empty() && o[0] == '[') return o.substr(0, o.find(']') + 1);
  return o.substr(0, o.find(':'));
}

}  // namespace

// A '%' without two hexadecimal digits after it is kept as it stands rather than refused. A real
// '+' in a value, as base64 may have, must arrive as %2B.
std::string DecodeQueryValue(const std::string& v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '+') {
      out += ' ';
    } else if (v[i] == '%' && i + 2 < v.size() && std::isxdigit(static_cast<unsigned char>(v[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(v[i + 2]))) {
      out += static_cast<char>(std::stoi(v.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += v[i];
    }
  }
  return out;
}

// Three bytes become four characters of six bits each; a rest of one or two bytes is padded with
// '='. Empty input gives "".
std::string Base64(const std::string& bytes) {
  static const char* const k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // Written as i + 2 < size because size() - 2 would wrap round for inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += {k[n >> 18], k[(n >> 12) & 63], k[(n >> 6) & 63], k[n & 63]};
  }
  if (i + 1 == bytes.size()) {
    // One byte left: "a" is 0x61, shifted to 0x610000; the top six bits are 24 ('Y'), the next six
    // 16 ('Q'), so the result is "YQ==".
    const unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    out += {k[n >> 18], k[(n >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    // Two bytes left fill three characters, the third with two zero bits at its end: "a:" gives
    // "YTo=".
    const unsigned n =
        (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += {k[n >> 18], k[(n >> 12) & 63], k[(n >> 6) & 63], '='};
  }
  return out;
}

// Checks the form alone, 32 hexadecimal digits of either case and four dashes; the version digits
// are not looked at.
bool IsUuid(const std::string& t) {
  if (t.size() != 36) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? t[i] != '-' : !std::isxdigit(static_cast<unsigned char>(t[i]))) return false;
  }
  return true;
}

// The checks run in order and the first that fails gives the message. LaunchFromQuery and
// LaunchFromSettings put their own words in front of it.
std::string EndpointProblem(const std::string& e) {
  const size_t scheme = e.find("://");
  // The comparison is exact, so a scheme in capitals is refused too.
  if (scheme == std::string::npos ||
      (e.compare(0, scheme, "http") != 0 && e.compare(0, scheme, "https") != 0))
    return "'" + e + "' is not an http:// or https:// address";
  const std::string rest = e.substr(scheme + 3);
  // The host part ends at the first '/', '?' or '#', so an '@' later in the path is not taken for
  // a user name.
  const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.empty()) return "'" + e + "' has no host";
  // This message leaves the address out, since quoting it would repeat the credential.
  if (authority.find('@') != std::string::npos)
    return "the address holds a user name or password; give the credential in 'auth' instead";
  for (unsigned char c : e)
    if (c <= ' ') return "'" + e + "' holds a space or a control character";
  // The resource name is appended to the endpoint, and after a '?' or '#' it would no longer be
  // part of the path.
  if (e.find_first_of("?#") != std::string::npos) return "'" + e + "' has a query or fragment";
  return "";
}

// An identifier's fault is remembered and returned last, so a wrong number of identifiers is
// reported first. Past those two checks there is exactly one identifier, and `problem` is about
// that one.
std::string ActorProblem(const nlohmann::json& a) {
  if (!a.is_object()) return "it is not a JSON object";
  if (a.contains("objectType") && a["objectType"] != "Agent") return "its objectType is not \"Agent\"";
  if (a.contains("name") && !a["name"].is_string()) return "its name is not a text";
  int ids = 0;
  std::string problem;
  if (a.contains("mbox")) {
    ++ids;
    if (!a["mbox"].is_string() || a["mbox"].get<std::string>().rfind("mailto:", 0) != 0 ||
        a["mbox"].get<std::string>().find('@') == std::string::npos)
      problem = "its mbox is not a \"mailto:\" address";
  }
  if (a.contains("mbox_sha1sum")) {
    ++ids;
    const auto& s = a["mbox_sha1sum"];
    bool hex = s.is_string() && s.get<std::string>().size() == 40;
    if (hex)
      for (unsigned char c : s.get<std::string>())
        hex = hex && std::isxdigit(c);
    if (!hex) problem = "its mbox_sha1sum is not 40 hexadecimal digits";
  }
  if (a.contains("openid")) {
    ++ids;
    if (!a["openid"].is_string() || !LooksLikeIri(a["openid"].get<std::string>()))
      problem = "its openid is not a URI";
  }
  if (a.contains("account")) {
    ++ids;
    const auto& acc = a["account"];
    if (!acc.is_object() || !acc.contains("homePage") || !acc.contains("name") ||
        !acc["homePage"].is_string() || !acc["name"].is_string() ||
        !LooksLikeIri(acc["homePage"].get<std::string>()) || acc["name"].get<std::string>().empty())
      problem = "its account needs a homePage address and a name";
  }
  if (ids == 0) return "it has no identifier (mbox, mbox_sha1sum, openid or account)";
  if (ids > 1) return "it has more than one identifier";
  return problem;
}

// Three outcomes: neither settings nor error without an endpoint, an error at the first parameter
// that fails, or settings. The settings are built in `s` and moved out at the end, so an error
// never comes with half-filled settings.
LrsLaunch LaunchFromQuery(const std::string& query) {
  LrsLaunch out;
  const auto q = ParseQuery(query);
  auto it = q.find("endpoint");
  if (it == q.end()) return out;
  auto fail = [&](const std::string& what) {
    out.error = "The launch address's " + what;
    return out;
  };
  LrsSettings s;
  if (std::string p = EndpointProblem(it->second); !p.empty()) return fail("endpoint: " + p);
  s.endpoint = WithSlash(it->second);
  if (auto a = q.find("auth"); a != q.end()) s.authorization = a->second;
  // A missing and an empty "auth" both end here.
  if (s.authorization.empty()) return fail("auth is missing: the record store needs a credential");
  auto actor = q.find("actor");
  if (actor == q.end()) return fail("actor is missing: the record store needs the learner");
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
  // turns into a message.
  s.actor = nlohmann::json::parse(actor->second, nullptr, false);
  if (s.actor.is_discarded()) return fail("actor is not JSON: '" + actor->second + "'");
  // A launch may give an agent's identifiers as one-element lists (the older form).
  if (s.actor.is_object())
    for (const char* key : {"name", "mbox", "mbox_sha1sum", "openid", "account"})
      if (s.actor.contains(key) && s.actor[key].is_array() && s.actor[key].size() == 1)
        s.actor[key] = nlohmann::json(s.actor[key][0]);
  // The older account member names are copied only where the current ones are missing, then erased
  // so that they are not sent. This must come before ActorProblem, which knows only homePage and
  // name.
  if (s.actor.is_object() && s.actor.contains("account") && s.actor["account"].is_object()) {
    auto& acc = s.actor["account"];
    if (!acc.contains("homePage") && acc.contains("accountServiceHomePage"))
      acc["homePage"] = acc["accountServiceHomePage"];
    if (!acc.contains("name") && acc.contains("accountName")) acc["name"] = acc["accountName"];
    acc.erase("accountServiceHomePage");
    acc.erase("accountName");
  }
  if (std::string p = ActorProblem(s.actor); !p.empty()) return fail("actor: " + p);
  // ActorProblem lets objectType be left out, so it is filled in here; a different value was
  // already refused.
  s.actor["objectType"] = "Agent";
  if (auto r = q.find("registration"); r != q.end() && !r->second.empty()) {
    if (!IsUuid(r->second)) return fail("registration is not a UUID: '" + r->second + "'");
    s.registration = r->second;
  }
  s.activityBase = kOwnActivityBase;
  // The activity is kept as given in launchActivity, while activityBase loses its trailing
  // slashes. An empty activity_id counts as none and leaves the game's own base.
  if (auto a = q.find("activity_id"); a != q.end() && !a->second.empty()) {
    if (!LooksLikeIri(a->second)) return fail("activity_id is not an IRI: '" + a->second + "'");
    s.launchActivity = a->second;
    s.activityBase = a->second;
    while (!s.activityBase.empty() && s.activityBase.back() == '/')
      s.activityBase.pop_back();
  }
  if (auto m = q.find("mastery"); m != q.end()) {
    char* end = nullptr;
    const long v = std::strtol(m->second.c_str(), &end, 10);
    // `*end` catches trailing text such as "80%". The empty text needs its own check, as strtol
    // stops at its end and returns 0. A number too large for long comes back as the largest long
    // and fails the upper bound.
    if (m->second.empty() || *end || v < 0 || v > 100)
      return fail("mastery is not a percentage from 0 to 100");
    s.mastery = static_cast<int>(v);
  }
  out.settings = std::move(s);
  return out;
}

// An empty endpoint gives neither settings nor error. An empty netrcFile is no error either:
// authorization stays empty and the sender then leaves the header out.
LrsLaunch LaunchFromSettings(const std::string& endpoint, const std::string& netrcFile,
                             const std::string& learnerName, int mastery) {
  LrsLaunch out;
  if (endpoint.empty()) return out;
  if (std::string p = EndpointProblem(endpoint); !p.empty()) {
    out.error = "The record store's endpoint: " + p;
    return out;
  }
  LrsSettings s;
  s.endpoint = WithSlash(endpoint);
  s.mastery = mastery;
  s.learnerAccount = true;
  s.activityBase = kOwnActivityBase;
  // The store's origin and the learner's name together identify the learner, so a changed name is
  // another learner to the store. An empty name becomes "askisi".
  s.actor = {{"objectType", "Agent"},
             {"name", learnerName.empty() ? "askisi" : learnerName},
             {"account",
              {{"homePage", Origin(s.endpoint)}, {"name", learnerName.empty() ? "askisi" : learnerName}}}};
  if (!netrcFile.empty()) {
    struct stat st {};
    if (stat(netrcFile.c_str(), &st) != 0) {
      out.error = "The record store's credential file '" + netrcFile + "' cannot be read";
      return out;
    }
    // A single permission bit for group or others is enough to refuse: 0600 passes, 0640 does not.
    if (st.st_mode & (S_IRWXG | S_IRWXO)) {
      out.error = "The record store's credential file '" + netrcFile +
                  "' may be read by other users: make it yours alone (chmod 600)";
      return out;
    }
    std::ifstream in(netrcFile);
    std::vector<std::string> words;
    // Reading by words makes line breaks and spaces equal, so an entry may stand on one line or
    // several.
    for (std::string w; in >> w;)
      words.push_back(w);
    const std::string host = Host(s.endpoint);
    std::string machine, login, password;
    bool found = false;
    // The first entry for the host that has a login wins. "default" is treated as an entry for
    // this host, so one placed before the host's own entry is taken first.
    for (size_t i = 0; i + 1 < words.size() && !found; ++i) {
      if (words[i] == "machine" || words[i] == "default") {
        machine = words[i] == "default" ? host : words[i + 1];
        login.clear();
        password.clear();
        size_t j = words[i] == "default" ? i + 1 : i + 2;
        // Steps over name and value pairs until the next entry begins. "default" has no machine
        // name after it, so its pairs start one word earlier.
        for (; j + 1 < words.size() && words[j] != "machine" && words[j] != "default"; j += 2) {
          if (words[j] == "login") login = words[j + 1];
          if (words[j] == "password") password = words[j + 1];
        }
        if (machine == host && !login.empty()) found = true;
      }
    }
    if (!found) {
      out.error = "The record store's credential file '" + netrcFile + "' has no login for " + host;
      return out;
    }
    // HTTP Basic authentication: the base64 of login, colon and password. A missing password is
    // sent as empty.
    s.authorization = "Basic " + Base64(login + ":" + password);
  }
  out.settings = std::move(s);
  return out;
}

}  // namespace askisi
