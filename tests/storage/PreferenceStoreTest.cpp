// PreferenceStore: typed values, wrong-type reads, keys as data, persistence across reopen and
// across a writer killed mid-run.
#include "engine/storage/PreferenceStore.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/Log.h"
#include "tests/storage/SmallDisk.h"
#include "tests/storage/TempDir.h"

namespace askisi {
namespace {

using testing::FillDisk;
using testing::MountSmallDisk;
using testing::RemountReadOnly;
using testing::TempDir;
using Kind = PreferenceStore::Entry::Kind;

// Exercises a typed key-value store backed by SQLite, first in memory, then in a file, then
// through OpenForGame, which has to give the game a usable store even when the file is damaged or
// the disk refuses writes. The helpers in the middle build a filled store and read or replace its
// raw bytes so that it can be spoilt. Log entries and the current store are shared by the process,
// so tests that count entries clear the log first. The last test kills real writer processes and
// checks that reported sets survive.
TEST(PreferenceStoreTest, EachTypeRoundTripsExactly) {
  PreferenceStore store;
  const float floats[] = {0.1f,
                          -2.5f,
                          1e20f,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  // The default of 99 is none of the listed values, so a read that fell back to it would be
  // noticed. The same key is reused, which also tests overwriting.
  for (float f : floats) {
    store.SetFloat("f", f);
    EXPECT_EQ(store.GetFloat("f", 99.0f), f);
  }
  store.SetFloat("f", -0.0f);
  // -0.0 compares equal to 0.0, so only the sign bit shows whether it survived.
  EXPECT_TRUE(std::signbit(store.GetFloat("f", 1.0f)));
  // SQLite keeps a NaN as NULL; it must still come back as a NaN float, not as a missing key.
  store.SetFloat("f", std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(std::isnan(store.GetFloat("f", 1.0f)));
  EXPECT_TRUE(store.HasKey("f"));

  // The two limits show that the full 32-bit range is kept without wrapping or clamping.
  for (int32_t i : {0, -7, 42, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
    store.SetInt("i", i);
    EXPECT_EQ(store.GetInt("i", 99), i);
  }

  // The empty string has to come back as a stored value, not as the default given for an absent
  // key.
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
  // Reads do not convert between types: a stored 0.75 is not truncated to an int, and the 3 below
  // is not widened to a float. Each default differs from the stored value to make that visible.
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
  // One entry after three sets shows that a key holds a single value, not one value per type.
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
  // Deleting a key that does not exist is allowed and must not throw.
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

// A reader that keeps what it read goes by the revision: every write moves it, reads do not, and
// no two stores share one.
TEST(PreferenceStoreTest, TheRevisionMovesWithEveryWriteAndIsNeverAnotherStores) {
  PreferenceStore store, other;
  // Two fresh stores already differ, so a reader that switches stores cannot mistake the new one
  // for unchanged.
  EXPECT_NE(store.Revision(), other.Revision());
  uint64_t seen = store.Revision();
  // Compares with the last revision seen and then remembers the present one, so each call tells
  // only about writes since the call before it.
  auto moved = [&] {
    const bool m = store.Revision() != seen;
    seen = store.Revision();
    return m;
  };
  store.GetString("a", "");
  store.HasKey("a");
  store.All();
  EXPECT_FALSE(moved()) << "reads leave it";
  store.SetString("a", "x");
  EXPECT_TRUE(moved());
  // This set replaces a string with an int under the same key, which must count as a write like
  // the first one.
  store.SetInt("a", 1);
  EXPECT_TRUE(moved());
  store.SetFloat("b", 1.0f);
  EXPECT_TRUE(moved());
  store.DeleteKey("a");
  EXPECT_TRUE(moved());
  store.DeleteAll();
  EXPECT_TRUE(moved());
  other.SetInt("a", 1);
  EXPECT_FALSE(moved()) << "another store's write";
}

TEST(PreferenceStoreTest, KeysAndValuesWithSqlInThemStayData) {
  PreferenceStore store;
  // The list mixes quotes, a statement end, LIKE wildcards, a parameter marker and the empty key,
  // all of them legal keys.
  const std::string keys[] = {"'; DROP TABLE prefs; --", "a'b",         "\"", "x' OR '1'='1", "%", "_", "",
                              "key with spaces",         "Βαθμολογίες", "?1", "NULL"};
  // The counter gives every key a value of its own, so two keys that were confused would show. The
  // reading loop restarts it at 0 and goes in the same order.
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
  // There are 11 listed keys and "plain", so 12 entries; after "%" is deleted 11 must remain,
  // where a wildcard match would have emptied the table.
  EXPECT_EQ(store.All().size(), std::size(keys) + 1);
  // LIKE-style wildcards match nothing but themselves.
  store.DeleteKey("%");
  EXPECT_FALSE(store.HasKey("%"));
  EXPECT_TRUE(store.HasKey("a'b"));
  EXPECT_EQ(store.All().size(), std::size(keys));
}

TEST(PreferenceStoreTest, AllListsEveryEntryInByteOrderWithItsValue) {
  // The keys are set in an order unlike the expected one, so the listing must sort them: 0x43,
  // 0x61, 0x62, then 0xC3.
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
    // The inner block closes the store before it is opened again. Save is not called, so the
    // values must have been written by the sets themselves.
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
  // In write-ahead mode SQLite appends changes to a file of the same name with "-wal" added, and
  // moves them into the database at a checkpoint.
  const std::filesystem::path wal = file + "-wal";
  ASSERT_TRUE(std::filesystem::exists(wal));
  EXPECT_GT(std::filesystem::file_size(wal), 0u);
  store.Save();
  // A size of 0 shows that Save also truncates the log; an ordinary checkpoint would copy the
  // pages but leave the file at its length.
  EXPECT_EQ(std::filesystem::file_size(wal), 0u);
  store.SetInt("b", 2);
  EXPECT_EQ(store.GetInt("a"), 1);
  EXPECT_EQ(store.GetInt("b"), 2);
}

TEST(PreferenceStoreFileTest, ASecondConnectionSeesEachSetAtOnce) {
  TempDir dir;
  const std::string file = dir / "prefs.db";
  PreferenceStore writer(file);
  // The reader is opened before anything is set, so what it returns must be fetched from the file
  // at each read and not loaded at opening.
  PreferenceStore reader(file);
  writer.SetString("score", "10");
  EXPECT_EQ(reader.GetString("score"), "10");
  writer.SetString("score", "20");
  EXPECT_EQ(reader.GetString("score"), "20");
  // The same must hold the other way round, with the first connection seeing a deletion made by
  // the second.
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
  // The parent of this path is a regular file, so the folder for the store cannot be created. Both
  // kinds of failure must name the path in the exception.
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
    // A write that cannot be kept must throw, so that the caller does not take the value as saved.
    store.SetInt("a", 2);
    ADD_FAILURE() << "SetInt did not throw";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("no such table"), std::string::npos) << e.what();
  }
  EXPECT_THROW(store.DeleteKey("a"), std::runtime_error);
  // Cleared here so that the error found below comes from the read, not from the writes that
  // failed above.
  Log::Clear();
  // A failed read returns the caller's default and logs the cause instead of throwing.
  EXPECT_EQ(store.GetInt("a", 5), 5);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "no such table"));
  Log::Clear();
}

TEST(PreferenceStoreCurrentTest, CurrentIsTheSetStoreOrTheInMemoryOne) {
  // The in-memory fallback has to be the same object on each call, or values set through Current()
  // would be lost between calls.
  PreferenceStore& fallback = PreferenceStore::Current();
  EXPECT_EQ(&PreferenceStore::Current(), &fallback);
  {
    PreferenceStore mine;
    PreferenceStore::SetCurrent(&mine);
    EXPECT_EQ(&PreferenceStore::Current(), &mine);
    PreferenceStore::Current().SetInt("only-in-mine", 1);
    PreferenceStore::SetCurrent(nullptr);
    EXPECT_EQ(&PreferenceStore::Current(), &fallback);
    // The key was set while the other store was current, so it must not turn up in the fallback.
    EXPECT_FALSE(PreferenceStore::Current().HasKey("only-in-mine"));

    // Made current once more so that the store is destroyed at the end of this block while still
    // in use.
    PreferenceStore::SetCurrent(&mine);
  }
  // Destroying the current store must not leave Current() pointing at it.
  EXPECT_EQ(&PreferenceStore::Current(), &fallback);
}

// Reads in binary mode, so the comparison of a spoilt file with its set-aside copy is exact.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // Truncation matters for the shortened cases: without it the old tail would stay behind the new
  // bytes.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A store file of a few dozen pages, closed (so its log is folded in and gone).
void MakeStoreWithProgress(const std::string& file) {
  // The values alone take 300 times 200 bytes, about 60 KB, enough for a page in the middle to
  // hold real data. With "level" the store has 301 entries.
  PreferenceStore store(file);
  for (int i = 0; i < 300; ++i)
    store.SetString("key" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
  store.SetInt("level", 7);
}

// The files in dir whose names begin with prefix.
std::vector<std::string> FilesStartingWith(const std::filesystem::path& dir, const std::string& prefix) {
  // The result holds full paths, though the prefix is compared with the file name alone and has to
  // match at its start.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) names.push_back(entry.path().string());
  return names;
}

TEST(PreferenceStoreForGameTest, ABrokenStoreIsMovedAsideAndTheGameStartsWithAFreshOne) {
  // The damage is a plain function from the good bytes to the bad ones; the lambdas capture
  // nothing, so they convert to this pointer type.
  struct Case {
    const char* name;
    std::string (*spoil)(const std::string& good);
  };
  const Case cases[] = {
      {"random bytes",
       [](const std::string& good) {
         // The fixed seed gives the same bytes in each run, so a failure can be repeated.
         std::mt19937 random(9);
         std::string bytes(good.size(), '\0');
         for (char& c : bytes)
           c = static_cast<char>(random());
         return bytes;
       }},
      {"cut to half", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
      {"cut inside the header", [](const std::string& good) { return good.substr(0, 60); }},
      {"a bad header", [](const std::string& good) { return "SQLite format 9" + good.substr(15); }},
      {"a page size that is no power of two",
       [](const std::string& good) {
         std::string bytes = good;
         // SQLite stores its page size as two big-endian bytes at offset 16. 0x11 0x11 makes 4369,
         // which is no power of two.
         bytes[16] = 0x11;
         bytes[17] = 0x11;
         return bytes;
       }},
      {"a page in the middle overwritten",
       [](const std::string& good) {
         std::string bytes = good;
         // Rounds the middle of the file down to a multiple of 4096 and overwrites that block. In
         // a file of 90,000 bytes the middle 45,000 gives block 10, bytes 40,960 to 45,055. The
         // header stays intact, so checking the header alone would not find this damage.
         for (size_t i = bytes.size() / 2 / 4096 * 4096, end = i + 4096; i < end && i < bytes.size(); ++i)
           bytes[i] = static_cast<char>(i * 7 + 3);
         return bytes;
       }},
      {"plain text",
       [](const std::string&) { return std::string("Ονόματα και βαθμοί, όχι βάση δεδομένων.\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir / "preferences.sqlite";
    // The store is complete and closed before its bytes are read, so the file alone holds
    // everything and no log beside it could repair the damage.
    MakeStoreWithProgress(file);
    const std::string spoilt = c.spoil(FileBytes(file));
    WriteBytes(file, spoilt);

    Log::Clear();
    auto store = PreferenceStore::OpenForGame(file);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->KeepsProgress());
    EXPECT_TRUE(store->All().empty());
    const std::vector<std::string> aside = FilesStartingWith(dir.path(), "preferences.sqlite.corrupt-2");
    // Exactly one file is moved aside; the fresh store then takes over the original name.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(FileBytes(aside[0]), spoilt);  // kept as it was
    const std::string& warning = store->StartupWarning();
    EXPECT_NE(warning.find("'" + file + "' could not be read"), std::string::npos) << warning;
    EXPECT_NE(warning.find("kept as '" + aside[0] + "'"), std::string::npos) << warning;
    // The player's warning and the log entry must be the same text, and it must be logged once.
    ASSERT_EQ(Log::Entries().size(), 1u);
    EXPECT_EQ(Log::Entries()[0].level, LogLevel::Warning);
    EXPECT_EQ(Log::Entries()[0].text, warning);

    // The new store is a real one: what is set now is there at the next start, without a word.
    store->SetInt("level", 1);
    // Closes the fresh store, so the next OpenForGame has to find the value in the file.
    store.reset();
    Log::Clear();
    auto again = PreferenceStore::OpenForGame(file);
    EXPECT_EQ(again->GetInt("level"), 1);
    EXPECT_EQ(again->StartupWarning(), "");
    EXPECT_TRUE(Log::Entries().empty());
  }
  Log::Clear();
}

TEST(PreferenceStoreForGameTest, AGoodStoreOpensWithItsProgressAndNoWarning) {
  TempDir dir;
  const std::string file = dir / "preferences.sqlite";
  MakeStoreWithProgress(file);
  Log::Clear();
  auto store = PreferenceStore::OpenForGame(file);
  EXPECT_TRUE(store->KeepsProgress());
  EXPECT_EQ(store->GetInt("level"), 7);
  // The 300 filler keys and "level" make 301, so opening lost and added nothing.
  EXPECT_EQ(store->All().size(), 301u);
  EXPECT_EQ(store->StartupWarning(), "");
  EXPECT_TRUE(Log::Entries().empty());
  EXPECT_TRUE(FilesStartingWith(dir.path(), "preferences.sqlite.corrupt").empty());
}

// A folder that takes no writes: the game starts on an in-memory store holding what the file had,
// with one warning that names the cause in plain words.
TEST(PreferenceStoreForGameTest, AnUnwritableFolderGivesAMemoryStoreAndOneWarningThatSaysWhy) {
  // The two flags are combined in all four ways, because a folder without a store has nothing to
  // load while one with a store must still show its saved values.
  struct Case {
    const char* name;
    bool storeThere;
    bool full;  // else read-only
  };
  const Case cases[] = {
      {"read-only, with a store", true, false},
      {"read-only, no store yet", false, false},
      {"disk full, with a store", true, true},
      {"disk full, no store yet", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The mounting and the checks run in a child process, so the lambda reports through its return
    // text: empty when all held, "skip: " with a reason when the disk could not be prepared,
    // otherwise the failures.
    ASKISI_EXPECT_IN_CHILD([&]() -> std::string {
      const std::string folder = dir.path().string();
      if (std::string why = MountSmallDisk(folder, 1 << 20); !why.empty()) return "skip: " + why;
      const std::string file = dir / "preferences.sqlite";
      // The store has to be written before the disk is filled or made read-only, since afterwards
      // it could not be.
      if (c.storeThere) MakeStoreWithProgress(file);
      if (c.full) {
        FillDisk(dir / "filler");
      } else if (std::string why = RemountReadOnly(folder); !why.empty()) {
        return "skip: " + why;
      }
      Log::Clear();
      auto store = PreferenceStore::OpenForGame(file);
      std::string failures;
      // Collects failures as lines instead of stopping at the first, so one run reports everything
      // that is wrong in a case.
      auto expect = [&](bool holds, const std::string& what) {
        if (!holds) failures += what + "\n";
      };
      const std::string& warning = store->StartupWarning();
      expect(!store->KeepsProgress(), "the store claims to keep progress");
      expect(warning.find(c.full ? "(disk full)" : "(read-only)") != std::string::npos, "cause: " + warning);
      expect(warning.find("progress will not be kept") != std::string::npos, "consequence: " + warning);
      // The warning is meant for a player, so SQLite's own error wording must not appear in it.
      expect(warning.find("unable to open") == std::string::npos, "SQLite's words: " + warning);
      expect(Log::Entries().size() == 1 && Log::Entries()[0].level == LogLevel::Warning &&
                 Log::Entries()[0].text == warning,
             "not one warning in the log");
      expect(store->GetInt("level", -1) == (c.storeThere ? 7 : -1), "the saved level is not there");
      // Counted before the set below, which would add a first entry to the empty store and spoil
      // the expected 0.
      expect(store->All().size() == (c.storeThere ? 301u : 0u), "not every saved entry is there");
      // Sets must go on working in memory for this run although nothing reaches the disk.
      store->SetInt("level", 8);
      expect(store->GetInt("level") == 8, "a set is not kept for the run");
      // A disk that refuses writes is not damage, so a good file must keep its name for a later
      // start.
      expect(FilesStartingWith(dir.path(), "preferences.sqlite.corrupt").empty(),
             "a good store was moved aside");
      Log::Clear();
      return failures;
    });
  }
}

// With 1 MB free the store keeps taking sets: its write-ahead log is folded in and started again
// long before it could fill the disk (SQLite's default lets it grow to 4 MB).
TEST(PreferenceStoreForGameTest, AStoreOnADiskWithOneMegabyteFreeKeepsSaving) {
  TempDir dir;
  ASKISI_EXPECT_IN_CHILD([&]() -> std::string {
    if (std::string why = MountSmallDisk(dir.path().string(), 1 << 20); !why.empty()) return "skip: " + why;
    const std::string file = dir / "preferences.sqlite";
    // 5000 sets of over 300 bytes add up to more than 1.5 MB, beyond the size of the disk, while
    // the 40 keys themselves need only some 12 KB. The run can succeed only if log space is used
    // again.
    const std::string value(300, 'x');
    uintmax_t largestWal = 0;
    {
      // The inner block closes this store, so the check of the last value below reads through a
      // new connection.
      auto store = PreferenceStore::OpenForGame(file);
      if (!store->KeepsProgress()) return "no store on the small disk: " + store->StartupWarning();
      // Positions of 40 pieces saved over and over, as a long drag-and-drop session does.
      for (int i = 0; i < 5000; ++i) {
        try {
          store->SetString("piece" + std::to_string(i % 40), value + std::to_string(i));
        } catch (const std::exception& e) {
          return "set " + std::to_string(i) + " failed: " + e.what();
        }
        // The log's size is sampled after every hundredth set, 50 times in all, and the largest
        // value is kept for the limit of 409,600 bytes below.
        if (i % 100 == 0) largestWal = std::max(largestWal, std::filesystem::file_size(file + "-wal"));
      }
    }
    if (largestWal > 400 * 1024) return "the log grew to " + std::to_string(largestWal) + " bytes";
    PreferenceStore reopened(file);
    // The last set has i = 4999, and 4999 % 40 is 39, so "piece39" must hold the value ending in
    // 4999.
    if (reopened.GetString("piece39") != value + "4999") return "the last set is not there after a reopen";
    return "";
  });
}

// A child process sets keys one by one and reports each set that returned; killing it with SIGKILL
// at an arbitrary moment must lose none of the reported sets. Rounds go on in the same file, each
// killed after a different number of sets, so that kills land in every step of a set (and in the
// log's automatic checkpoints).
TEST(PreferenceStoreDurabilityTest, AKilledWriterLosesNoSetThatReturned) {
  TempDir dir;
  const std::string file = dir / "prefs.db";
  auto keyOf = [](int i) { return "key" + std::to_string(i); };
  // The seed is fixed, so the number of reports awaited before each kill is the same in every run;
  // the exact instant of the kill still varies.
  std::mt19937 random(20261224);
  const int kRounds = 20;
  int next = 0;  // the first key of a round; keys never repeat across rounds
  std::vector<int> reported;
  for (int round = 0; round < kRounds; ++round) {
    const int first = next;
    // Between 20 and 819 reports are awaited, so the kills fall at different fill levels of the
    // log.
    const size_t killAfter = 20 + random() % 800;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child keeps just the writing end; the parent below keeps just the reading end.
      close(pipeFds[0]);
      try {
        // The store is opened after the fork, because an SQLite connection must not be carried
        // into a child process. The parent opens its own once the last child is gone.
        PreferenceStore store(file);
        // The upper bound lies far beyond any kill point, so the child is still setting keys when
        // the signal arrives.
        for (int i = first; i < first + 1000000; ++i) {
          // The key's number decides type and value, so the check at the end can work out what to
          // expect from the number alone.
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
          // The report goes out after the set has returned, which makes it a promise that the
          // value is kept. It is written directly to the pipe, as buffered output would die with
          // the process.
          if (write(pipeFds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
        }
      } catch (...) {
        // _exit leaves without running the exit handlers or flushing the buffers copied from the
        // parent test process.
        _exit(2);
      }
      _exit(0);
    }
    // The parent must close its copy of the writing end, or read would never see the end of the
    // pipe after the child dies.
    close(pipeFds[1]);

    size_t inRound = 0;
    // Holds an incomplete line between reads: if a read ends in "12\n13", 12 is taken and "13"
    // waits for the rest.
    std::string pending;
    bool killed = false;
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      // Zero means that the writing end is closed, so the child is dead and all its reports have
      // been read.
      if (n <= 0) break;
      pending.append(buffer, static_cast<size_t>(n));
      size_t newline;
      while ((newline = pending.find('\n')) != std::string::npos) {
        const int i = std::stoi(pending.substr(0, newline));
        reported.push_back(i);
        // After report 57 the child may also have set 58 without reporting it, so the next round
        // starts at 59 and does not reuse that key.
        next = std::max(next, i + 2);  // the set after the last report may have landed too
        ++inRound;
        pending.erase(0, newline + 1);
      }
      // Keep reading after the kill: whatever the child wrote before it died was also reported.
      if (!killed && inRound >= killAfter) {
        kill(child, SIGKILL);
        killed = true;
      }
    }
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Any other ending means that the child stopped on its own, by exit code 2 for a failed store
    // or 3 for a failed report, and the round would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "child ended by itself, status " << status;
    ASSERT_GE(inRound, killAfter);
  }

  // Opened after the last kill, so SQLite first has to recover whatever log the dead writer left.
  PreferenceStore store(file);
  size_t lost = 0;
  for (int i : reported) {
    const std::string key = keyOf(i);
    // The presence check is needed beside the value: for i = 0 the expected int is 0, which is
    // also what GetInt returns for an absent key.
    bool kept = store.HasKey(key);
    switch (i % 3) {
      case 0:
        kept = kept && store.GetInt(key) == i * 7;
        break;
      case 1:
        kept = kept && store.GetFloat(key) == static_cast<float>(i) + 0.5f;
        break;
      default:
        kept = kept && store.GetString(key) == "τιμή " + std::to_string(i);
        break;
    }
    // Losses are counted rather than asserted one by one, so a failure gives a single total for
    // all rounds.
    if (!kept) ++lost;
  }
  EXPECT_EQ(lost, 0u) << "of " << reported.size() << " reported sets over " << kRounds << " kills";
  std::printf("preference store: %zu of %zu reported sets lost over %d kills\n", lost, reported.size(),
              kRounds);
}

}  // namespace
}  // namespace askisi
