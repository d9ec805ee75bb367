// Launch addresses and desktop settings: what a teacher's LMS or settings may give, good and bad,
// and the message each bad one gets.
#include "game/lrs/LrsSettings.h"

#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "tests/storage/TempDir.h"

namespace askisi {
namespace {

std::string Encode(const std::string& s) {
  std::string out;
  const char* hex = "0123456789ABCDEF";
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.')
      out += static_cast<char>(c);
    else
      out += {'%', hex[c >> 4], hex[c & 15]};
  }
  return out;
}

const std::string kActor = R"({"name":"Μαρία Π.","mbox":"mailto:maria@school.example"})";

std::string Query(const std::string& endpoint, const std::string& actor = kActor,
                  const std::string& extra = "&registration=6c1b3c1e-9a2f-4d1e-8f00-00000000000a") {
  return "?endpoint=" + Encode(endpoint) + "&auth=" + Encode("Basic dGVhY2hlcjpzM2NyZXQ=") +
         "&actor=" + Encode(actor) + extra;
}

TEST(LrsLaunchTest, AGoodLaunchGivesEveryParameterDecoded) {
  const LrsLaunch l =
      LaunchFromQuery(Query("https://lrs.example/xapi", kActor,
                            "&registration=6c1b3c1e-9a2f-4d1e-8f00-00000000000a&activity_id=" +
                                Encode("https://moodle.example/x/7/")));
  ASSERT_TRUE(l.settings) << l.error;
  EXPECT_EQ(l.settings->endpoint, "https://lrs.example/xapi/");
  EXPECT_EQ(l.settings->authorization, "Basic dGVhY2hlcjpzM2NyZXQ=");
  EXPECT_EQ(l.settings->actor["name"], "Μαρία Π.");
  EXPECT_EQ(l.settings->actor["objectType"], "Agent");
  EXPECT_EQ(l.settings->registration, "6c1b3c1e-9a2f-4d1e-8f00-00000000000a");
  EXPECT_EQ(l.settings->activityBase, "https://moodle.example/x/7");
  EXPECT_EQ(l.settings->launchActivity, "https://moodle.example/x/7/");
}

TEST(LrsLaunchTest, AnAddressWithoutAnEndpointIsNoLaunch) {
  for (const char* q : {"", "?", "?start=MP_TextText", "?auth=x&actor=y"}) {
    const LrsLaunch l = LaunchFromQuery(q);
    EXPECT_FALSE(l.settings) << q;
    EXPECT_EQ(l.error, "") << q;
  }
}

TEST(LrsLaunchTest, OlderActorFormsAreReadAsTheirAgent) {
  const LrsLaunch l = LaunchFromQuery(Query(
      "http://127.0.0.1:8080/xAPI/",
      R"({"name":["Νίκος"],"account":[{"accountServiceHomePage":"https://moodle.example","accountName":"nikos"}]})"));
  ASSERT_TRUE(l.settings) << l.error;
  EXPECT_EQ(l.settings->actor["name"], "Νίκος");
  EXPECT_EQ(l.settings->actor["account"],
            (nlohmann::json{{"homePage", "https://moodle.example"}, {"name", "nikos"}}));
}

TEST(LrsLaunchTest, EachMalformedParameterIsNamed) {
  struct Case {
    std::string query;
    std::string says;
  };
  const Case cases[] = {
      {Query("ftp://lrs.example/xapi/"), "endpoint: 'ftp://lrs.example/xapi/' is not an http:// or https://"},
      {Query("lrs.example/xapi"), "endpoint: 'lrs.example/xapi' is not an http"},
      {Query("https:///xapi"), "endpoint: 'https:///xapi' has no host"},
      {Query("https://teacher:pw@lrs.example/xapi"), "endpoint: the address holds a user name or password"},
      {Query("https://lrs.example/xapi?x=1"), "has a query or fragment"},
      {"?endpoint=https%3A%2F%2Flrs.example%2F&actor=" + Encode(kActor), "auth is missing"},
      {"?endpoint=https%3A%2F%2Flrs.example%2F&auth=Basic%20eA%3D%3D", "actor is missing"},
      {Query("https://lrs.example/", "{name: Μαρία}"), "actor is not JSON: '{name: Μαρία}'"},
      {Query("https://lrs.example/", "[]"), "actor: it is not a JSON object"},
      {Query("https://lrs.example/", R"({"name":"Μαρία"})"), "actor: it has no identifier"},
      {Query("https://lrs.example/", R"({"mbox":"maria@school.example"})"),
       "its mbox is not a \"mailto:\" address"},
      {Query("https://lrs.example/", R"({"mbox":"mailto:a@b.c","openid":"https://id.example/a"})"),
       "more than one identifier"},
      {Query("https://lrs.example/", R"({"account":{"name":"nikos"}})"), "its account needs a homePage"},
      {Query("https://lrs.example/", R"({"objectType":"Group","mbox":"mailto:a@b.c"})"), "objectType is not"},
      {Query("https://lrs.example/", kActor, "&registration=42"), "registration is not a UUID: '42'"},
      {Query("https://lrs.example/", kActor, "&activity_id=not%20an%20iri"), "activity_id is not an IRI"},
      {Query("https://lrs.example/", kActor, "&mastery=120"), "mastery is not a percentage"},
  };
  for (const Case& c : cases) {
    const LrsLaunch l = LaunchFromQuery(c.query);
    EXPECT_FALSE(l.settings) << c.query;
    EXPECT_NE(l.error.find("The launch address's"), std::string::npos) << l.error;
    EXPECT_NE(l.error.find(c.says), std::string::npos) << c.query << "\n  said: " << l.error;
  }
}

class LrsDesktopSettingsTest : public ::testing::Test {
 protected:
  std::string Netrc(const std::string& text, mode_t mode = 0600) {
    const std::string file = (dir_.path() / "netrc").string();
    std::ofstream(file) << text;
    chmod(file.c_str(), mode);
    return file;
  }
  testing::TempDir dir_;
};

TEST_F(LrsDesktopSettingsTest, TheCredentialOfTheEndpointsHostComesFromTheNetrcFile) {
  const std::string netrc = Netrc(
      "machine other.example login x password y\n"
      "machine 127.0.0.1\n  login teacher\n  password s3cret\n");
  const LrsLaunch l = LaunchFromSettings("http://127.0.0.1:8931/xAPI", netrc, "Μαρία", 70);
  ASSERT_TRUE(l.settings) << l.error;
  EXPECT_EQ(l.settings->authorization, "Basic " + Base64("teacher:s3cret"));
  EXPECT_EQ(l.settings->authorization, "Basic dGVhY2hlcjpzM2NyZXQ=");
  EXPECT_EQ(l.settings->endpoint, "http://127.0.0.1:8931/xAPI/");
  EXPECT_EQ(l.settings->actor["account"]["homePage"], "http://127.0.0.1:8931");
  EXPECT_EQ(l.settings->actor["account"]["name"], "Μαρία");
  EXPECT_EQ(l.settings->mastery, 70);
  EXPECT_TRUE(l.settings->learnerAccount);
  EXPECT_EQ(ActorProblem(l.settings->actor), "");
}

TEST_F(LrsDesktopSettingsTest, ACredentialFileOthersMayReadOrWithoutTheHostIsRefused) {
  const struct {
    std::string text;
    mode_t mode;
    const char* says;
  } cases[] = {
      {"machine 127.0.0.1 login a password b\n", 0644, "may be read by other users"},
      {"machine 127.0.0.1 login a password b\n", 0660, "may be read by other users"},
      {"machine lrs.example login a password b\n", 0600, "has no login for 127.0.0.1"},
  };
  for (const auto& c : cases) {
    const LrsLaunch l = LaunchFromSettings("http://127.0.0.1:8931/xAPI/", Netrc(c.text, c.mode), "", 80);
    EXPECT_FALSE(l.settings);
    EXPECT_NE(l.error.find(c.says), std::string::npos) << l.error;
    EXPECT_EQ(l.error.find("password b"), std::string::npos);
  }
  const LrsLaunch missing = LaunchFromSettings("http://127.0.0.1/", (dir_.path() / "none").string(), "", 80);
  EXPECT_NE(missing.error.find("cannot be read"), std::string::npos) << missing.error;
  const LrsLaunch bad = LaunchFromSettings("127.0.0.1:8931", "", "", 80);
  EXPECT_NE(bad.error.find("endpoint"), std::string::npos) << bad.error;
}

TEST(LrsBase64Test, KnownValues) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"a:b", "YTpi"}};
  for (auto [in, out] : cases)
    EXPECT_EQ(Base64(in), out) << in;
}

}  // namespace
}  // namespace askisi
