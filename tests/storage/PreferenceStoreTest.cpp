// PreferenceStore: typed values, wrong-type reads, keys as data, persistence across reopen and
// across a writer killed mid-run.
#include "engine/storage/PreferenceStore.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/Log.h"
#include "tests/storage/TempDir.h"

namespace askisi {
namespace {

using testing::TempDir;
using Kind = PreferenceStore::Entry::Kind;

TEST(PreferenceStoreTest, EachTypeRoundTripsExactly) {
  PreferenceStore store;
  const float floats[] = {0.1f,
                          -2.5f,
                          1e20f,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  for (float f : floats) {
    store.SetFloat("f", f);
    EXPECT_EQ(store.GetFloat("f", 99.0f), f);
  }
  store.SetFloat("f", -0.0f);
  EXPECT_TRUE(std::signbit(store.GetFloat("f", 1.0f)));
  // SQLite keeps a NaN as NULL; it must still come back as a NaN float, not as a missing key.
  store.SetFloat("f", std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(std::isnan(store.GetFloat("f", 1.0f)));
  EXPECT_TRUE(store.HasKey("f"));

  for (int32_t i : {0, -7, 42, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
    store.SetInt("i", i);
    EXPECT_EQ(store.GetInt("i", 99), i);
  }

  const std::string strings[] = {"",
                                 "Όνομά σου",
                                 "it's \"quoted\"",
                                 "line\nbreak\ttab",
                                 std::string(100000, 'x'),
                                 "\xF0\x9F\x8D\x8E emoji"};
  for (const std::string& s : strings) {
    store.SetString("s", s);
    EXPECT_EQ(store.GetString("s", "default"), s);
  }
}

TEST(PreferenceStoreTest, MissingAndWrongTypeReadsGiveTheDefault) {
  PreferenceStore store;
  EXPECT_EQ(store.GetFloat("none"), 0.0f);
  EXPECT_EQ(store.GetFloat("none", 1.5f), 1.5f);
  EXPECT_EQ(store.GetInt("none"), 0);
  EXPECT_EQ(store.GetInt("none", -3), -3);
  EXPECT_EQ(store.GetString("none"), "");
  EXPECT_EQ(store.GetString("none", "άδειο"), "άδειο");

  store.SetFloat("volume", 0.75f);
  store.SetInt("level", 3);
  store.SetString("name", "5");
  EXPECT_EQ(store.GetInt("volume", -1), -1);
  EXPECT_EQ(store.GetString("volume", "d"), "d");
  EXPECT_EQ(store.GetFloat("level", -1.0f), -1.0f);
  EXPECT_EQ(store.GetString("level", "d"), "d");
  EXPECT_EQ(store.GetInt("name", -1), -1);  // text that looks like a number is still text
  EXPECT_EQ(store.GetFloat("name", -1.0f), -1.0f);
  // The right type still reads after the wrong ones.
  EXPECT_EQ(store.GetFloat("volume"), 0.75f);
  EXPECT_EQ(store.GetInt("level"), 3);
  EXPECT_EQ(store.GetString("name"), "5");
}

TEST(PreferenceStoreTest, SettingAnotherTypeReplacesTheKey) {
  PreferenceStore store;
  store.SetInt("k", 1);
  store.SetString("k", "one");
  EXPECT_EQ(store.GetInt("k", -1), -1);
  EXPECT_EQ(store.GetString("k"), "one");
  store.SetFloat("k", 1.5f);
  EXPECT_EQ(store.GetString("k", "gone"), "gone");
  EXPECT_EQ(store.GetFloat("k"), 1.5f);
  const auto all = store.All();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].kind, Kind::Float);
}

TEST(PreferenceStoreTest, HasKeyDeleteKeyAndDeleteAll) {
  PreferenceStore store;
  EXPECT_FALSE(store.HasKey("a"));
  store.SetInt("a", 1);
  store.SetString("b", "x");
  store.SetFloat("c", 2.0f);
  EXPECT_TRUE(store.HasKey("a"));
  store.DeleteKey("a");
  store.DeleteKey("never-there");
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_EQ(store.GetInt("a", 7), 7);
  EXPECT_TRUE(store.HasKey("b"));
  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("b"));
  EXPECT_FALSE(store.HasKey("c"));
  EXPECT_TRUE(store.All().empty());
  store.SetInt("a", 2);  // the table is still usable after DeleteAll
  EXPECT_EQ(store.GetInt("a"), 2);
}

TEST(PreferenceStoreTest, KeysAndValuesWithSqlInThemStayData) {
  PreferenceStore store;
  const std::string keys[] = {"'; DROP TABLE prefs; --", "a'b",         "\"", "x' OR '1'='1", "%", "_", "",
                              "key with spaces",         "Βαθμολογίες", "?1", "NULL"};
  int n = 0;
  for (const std::string& key : keys)
    store.SetString(key, key + " = " + std::to_string(n++));
  store.SetString("plain", "'); DELETE FROM prefs; --");

  n = 0;
  for (const std::string& key : keys) {
    EXPECT_TRUE(store.HasKey(key)) << key;
    EXPECT_EQ(store.GetString(key), key + " = " + std::to_string(n++)) << key;
  }
  EXPECT_EQ(store.GetString("plain"), "'); DELETE FROM prefs; --");
  EXPECT_EQ(store.All().size(), std::size(keys) + 1);
  // LIKE-style wildcards match nothing but themselves.
  store.DeleteKey("%");
  EXPECT_FALSE(store.HasKey("%"));
  EXPECT_TRUE(store.HasKey("a'b"));
  EXPECT_EQ(store.All().size(), std::size(keys));
}

TEST(PreferenceStoreTest, AllListsEveryEntryInByteOrderWithItsValue) {
  PreferenceStore store;
  store.SetString("é", "accent");  // 0xC3 0xA9 sorts after every ASCII key
  store.SetInt("b", 2);
  store.SetFloat("a", 0.5f);
  store.SetString("C", "upper");  // 'C' (0x43) before 'a' (0x61)
  const auto all = store.All();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].key, "C");
  EXPECT_EQ(all[0].kind, Kind::String);
  EXPECT_EQ(all[0].s, "upper");
  EXPECT_EQ(all[1].key, "a");
  EXPECT_EQ(all[1].kind, Kind::Float);
  EXPECT_EQ(all[1].f, 0.5f);
  EXPECT_EQ(all[2].key, "b");
  EXPECT_EQ(all[2].kind, Kind::Int);
  EXPECT_EQ(all[2].i, 2);
  EXPECT_EQ(all[3].key, "é");
  EXPECT_EQ(all[3].s, "accent");
}

TEST(PreferenceStoreFileTest, ValuesSurviveReopenWithoutSave) {
  TempDir dir;
  const std::string file = dir / "data/prefs.db";  // the missing folder is made
  {
    PreferenceStore store(file);
    store.SetInt("level", 12);
    store.SetFloat("volume", 0.25f);
    store.SetString("name", "Ελένη");
    store.SetInt("gone", 1);
    store.DeleteKey("gone");
  }
  PreferenceStore reopened(file);
  EXPECT_EQ(reopened.GetInt("level"), 12);
  EXPECT_EQ(reopened.GetFloat("volume"), 0.25f);
  EXPECT_EQ(reopened.GetString("name"), "Ελένη");
  EXPECT_FALSE(reopened.HasKey("gone"));
}

TEST(PreferenceStoreFileTest, UsesTheWriteAheadLogAndSaveCheckpointsIt) {
  TempDir dir;
  const std::string file = dir / "prefs.db";
  PreferenceStore store(file);
  store.SetInt("a", 1);
  const std::filesystem::path wal = file + "-wal";
  ASSERT_TRUE(std::filesystem::exists(wal));
  EXPECT_GT(std::filesystem::file_size(wal), 0u);
  store.Save();
  EXPECT_EQ(std::filesystem::file_size(wal), 0u);
  store.SetInt("b", 2);
  EXPECT_EQ(store.GetInt("a"), 1);
  EXPECT_EQ(store.GetInt("b"), 2);
}

TEST(PreferenceStoreFileTest, ASecondConnectionSeesEachSetAtOnce) {
  TempDir dir;
  const std::string file = dir / "prefs.db";
  PreferenceStore writer(file);
  PreferenceStore reader(file);
  writer.SetString("score", "10");
  EXPECT_EQ(reader.GetString("score"), "10");
  writer.SetString("score", "20");
  EXPECT_EQ(reader.GetString("score"), "20");
  reader.DeleteAll();
  EXPECT_FALSE(writer.HasKey("score"));
}

TEST(PreferenceStoreFileTest, OpeningSomethingThatIsNoStoreThrowsNamingTheFile) {
  TempDir dir;
  const std::string notADatabase = dir / "notes.txt";
  {
    std::FILE* f = std::fopen(notADatabase.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("This is plain text and certainly not an SQLite database, not even close.\n", f);
    std::fclose(f);
  }
  const std::string underAFile = notADatabase + "/prefs.db";
  for (const std::string& file : {notADatabase, underAFile}) {
    try {
      PreferenceStore store(file);
      ADD_FAILURE() << "opened " << file;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
    }
  }
}

TEST(PreferenceStoreFileTest, SqliteErrorsOnWriteThrowAndOnReadGiveTheDefault) {
  TempDir dir;
  const std::string file = dir / "prefs.db";
  PreferenceStore store(file);
  store.SetInt("a", 1);
  // Another program drops the table behind the store's back.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DROP TABLE prefs", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  try {
    store.SetInt("a", 2);
    ADD_FAILURE() << "SetInt did not throw";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("no such table"), std::string::npos) << e.what();
  }
  EXPECT_THROW(store.DeleteKey("a"), std::runtime_error);
  Log::Clear();
  EXPECT_EQ(store.GetInt("a", 5), 5);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "no such table"));
  Log::Clear();
}

TEST(PreferenceStoreCurrentTest, CurrentIsTheSetStoreOrTheInMemoryOne) {
  PreferenceStore& fallback = PreferenceStore::Current();
  EXPECT_EQ(&PreferenceStore::Current(), &fallback);
  {
    PreferenceStore mine;
    PreferenceStore::SetCurrent(&mine);
    EXPECT_EQ(&PreferenceStore::Current(), &mine);
    PreferenceStore::Current().SetInt("only-in-mine", 1);
    PreferenceStore::SetCurrent(nullptr);
    EXPECT_EQ(&PreferenceStore::Current(), &fallback);
    EXPECT_FALSE(PreferenceStore::Current().HasKey("only-in-mine"));

    PreferenceStore::SetCurrent(&mine);
  }
  // Destroying the current store must not leave Current() pointing at it.
  EXPECT_EQ(&PreferenceStore::Current(), &fallback);
}

// A child process sets keys one by one and reports each set that returned; killing it with SIGKILL
// at an arbitrary moment must lose none of the reported sets.
TEST(PreferenceStoreDurabilityTest, AKilledWriterLosesNoSetThatReturned) {
  TempDir dir;
  const std::string file = dir / "prefs.db";
  auto keyOf = [](int i) { return "key" + std::to_string(i); };
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    try {
      PreferenceStore store(file);
      for (int i = 0; i < 1000000; ++i) {
        switch (i % 3) {
          case 0:
            store.SetInt(keyOf(i), i * 7);
            break;
          case 1:
            store.SetFloat(keyOf(i), static_cast<float>(i) + 0.5f);
            break;
          default:
            store.SetString(keyOf(i), "τιμή " + std::to_string(i));
            break;
        }
        const std::string line = std::to_string(i) + "\n";
        if (write(pipeFds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
      }
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  close(pipeFds[1]);

  std::vector<int> reported;
  std::string pending;
  bool killed = false;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<size_t>(n));
    size_t newline;
    while ((newline = pending.find('\n')) != std::string::npos) {
      reported.push_back(std::stoi(pending.substr(0, newline)));
      pending.erase(0, newline + 1);
    }
    // Keep reading after the kill: whatever the child wrote before it died was also reported.
    if (!killed && reported.size() >= 300) {
      kill(child, SIGKILL);
      killed = true;
    }
  }
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "child ended by itself, status " << status;
  ASSERT_GE(reported.size(), 300u);

  PreferenceStore store(file);
  for (int i : reported) {
    const std::string key = keyOf(i);
    ASSERT_TRUE(store.HasKey(key)) << key;
    switch (i % 3) {
      case 0:
        EXPECT_EQ(store.GetInt(key), i * 7) << key;
        break;
      case 1:
        EXPECT_EQ(store.GetFloat(key), static_cast<float>(i) + 0.5f) << key;
        break;
      default:
        EXPECT_EQ(store.GetString(key), "τιμή " + std::to_string(i)) << key;
        break;
    }
  }
}

}  // namespace
}  // namespace askisi
