/*
 * Exercises general helpers: StrFormat, CutText's cut that respects UTF-8 sequences, MaskMatches'
 * wildcard rules, ListFiles and DeleteOldFiles over real folders, the two selection sorts, and
 * IsAlreadyRunning's per-session lock. FolderTest gives each test a fresh QTemporaryDir root and
 * helpers that create files dated a number of calendar days from today. IsAlreadyRunning is
 * checked from a child run of this same test binary. The child is filtered to the probe test, gets
 * the name through an environment variable, and has its "PROBE:" line parsed.
 */
#include "foundation/myutl.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <set>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_station.h"

namespace {

// Sets a file's last-write time to local noon of today moved by days.
void SetFileDate(const std::string& path, int days) {
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  // mktime normalizes an out-of-range day, so moving back five days from the 2nd lands in the
  // previous month.
  local.tm_mday += days;
  // Noon keeps the result on the intended date even when daylight saving shifts the hour.
  local.tm_hour = 12;
  local.tm_min = 0;
  local.tm_sec = 0;
  // -1 leaves it to mktime to decide whether daylight saving applies on the target date.
  local.tm_isdst = -1;
  // Sets both the access time and the modification time to that instant.
  timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::set<std::string> AsSet(const std::vector<std::string>& names) {
  return {names.begin(), names.end()};
}

TEST(StrFormat, FormatsAnyLength) {
  EXPECT_EQ(StrFormat("%s - %d", "a", 5), "a - 5");
  EXPECT_EQ(StrFormat("%s", ""), "");
  // A 5000-byte result comes back whole.
  EXPECT_EQ(StrFormat("%s", std::string(5000, 'q').c_str()), std::string(5000, 'q'));
}

TEST(CutText, NeverSplitsACharacter) {
  const std::string e = "\xC3\xA8";         // 2 bytes
  const std::string euro = "\xE2\x82\xAC";  // 3 bytes
  struct Case {
    const char* name;
    std::string text;
    size_t max;
    std::string expected;
  } cases[] = {
      {"short", "abc", 5, "abc"},
      {"exact", "abc", 3, "abc"},
      {"cut", "abcdef", 3, "abc"},
      {"zero", "abc", 0, ""},
      {"before a two-byte character", "ab" + e, 3, "ab"},
      {"after a two-byte character", "ab" + e, 4, "ab" + e},
      {"inside a three-byte character", "a" + euro, 3, "a"},
      {"before a three-byte character", "a" + euro + "b", 4, "a" + euro},
      {"inside a four-byte character", "ab\xF0\x9F\x98\x80", 5, "ab"},
      {"after a four-byte character", "a\xF0\x9F\x98\x80z", 5, "a\xF0\x9F\x98\x80"},
      // Binary bytes that form no sequence never shorten the text more than the limit asks.
      {"stray continuation bytes", "ab" + std::string(8, '\xB0'), 6, "ab\xB0\xB0\xB0\xB0"},
      {"only continuation bytes", std::string(400, '\x80'), 299, std::string(299, '\x80')},
      {"a plain byte before continuation bytes", "ab\x80\x80", 3, "ab\x80"},
      {"a two-byte lead already complete", "a\xC3\xA8\xA8", 3, "a\xC3\xA8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A lead byte whose sequence would run past the limit is dropped with it: "ab"+è cut at 3
    // gives "ab". Bytes that begin no sequence count as plain bytes: "a\xC3\xA8\xA8" cut at 3
    // keeps the complete è.
    EXPECT_EQ(CutText(c.text, c.max), c.expected);
  }
}

// Dots and case follow the Windows rules. "*.*" also matches names without a dot. "*." matches
// only names with no extension. The whole name must match, so "*.txt" rejects "a.txt.bak". Case is
// ignored, accented letters included. "?" stands for one character, even a two-byte è.
TEST(MaskMatches, FollowsTheWindowsRules) {
  struct Case {
    const char* mask;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.*", "a.txt", true},
      {"*.*", "noext", true},
      {"*.*", "a.b.c", true},
      {"*", "noext", true},
      {"*", "a.txt", true},
      {"*.txt", "a.txt", true},
      {"*.txt", "A.TXT", true},
      {"*.TXT", "a.txt", true},
      {"*.txt", "a.txt.bak", false},
      {"*.txt", "atxt", false},
      {"?.dat", "c.dat", true},
      {"?.dat", "cc.dat", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"*.", "noext", true},
      {"*.", "a.txt", false},
      {"req*.txt", "REQ_1.txt", true},
      {"noext", "NOEXT", true},
      {"*è*", "PERCHÈ.txt", true},
      {"?.txt", "è.txt", true},
      {"*a*b", "xaxb", true},
      {"*a*b", "xaxbx", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " ~ " + c.name);
    EXPECT_EQ(MaskMatches(c.mask, c.name), c.matches);
  }
}

class FolderTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& relative) {
    return root.path().toStdString() + "/" + relative;
  }
  void Make(const std::string& relative, int days = 0) {
    WriteFileBytes(Path(relative), "x");
    // Writes one byte "x" and dates the file days from today, negative for the past.
    SetFileDate(Path(relative), days);
  }
  void Folder(const std::string& relative) { ASSERT_EQ(mkdir(Path(relative).c_str(), 0755), 0); }
  bool Exists(const std::string& relative) {
    struct stat info;
    return stat(Path(relative).c_str(), &info) == 0;
  }
  // Deleted with its contents when the fixture is destroyed.
  QTemporaryDir root;
};

TEST_F(FolderTest, ListFilesAppliesMaskHiddenFilesAndFolders) {
  for (const char* name : {"a.txt", "b.TXT", "noext", "c.dat", ".hidden", ".hidden.txt"})
    Make(name);
  Folder("sub.txt");
  // The link to a.txt is listed like a file. The sub.txt folder and the dot-prefixed names never
  // appear.
  symlink("a.txt", Path("link.txt").c_str());
  struct Case {
    const char* mask;
    std::set<std::string> expected;
  } cases[] = {
      {"*.*", {"a.txt", "b.TXT", "noext", "c.dat", "link.txt"}},
      {"*", {"a.txt", "b.TXT", "noext", "c.dat", "link.txt"}},
      {"*.txt", {"a.txt", "b.TXT", "link.txt"}},
      {"?.dat", {"c.dat"}},
      {"*.", {"noext"}},
      {"*.bmp", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    // Starts non-empty to prove ListFiles replaces the contents rather than appending. The
    // returned count must equal the entries left.
    std::vector<std::string> names = {"left over"};
    int count = ListFiles(Path(c.mask), names, -1, false, 1000);
    EXPECT_EQ(count, static_cast<int>(c.expected.size()));
    EXPECT_EQ(AsSet(names), c.expected);
  }
}

TEST_F(FolderTest, ListFilesReturnsNothingForEmptyOrMissingFolders) {
  Folder("empty");
  for (const char* pattern : {"empty/*.*", "missing/*.*"}) {
    SCOPED_TRACE(pattern);
    std::vector<std::string> names = {"left over"};
    // A missing folder gives 0 and an empty vector just like an empty one, even with subfolders
    // searched.
    EXPECT_EQ(ListFiles(Path(pattern), names, -1, true, 1000), 0);
    EXPECT_TRUE(names.empty());
  }
}

TEST_F(FolderTest, ListFilesStopsAtTheMaximum) {
  Folder("many");
  for (int i = 0; i < 1500; ++i) WriteFileBytes(Path("many/f" + std::to_string(i) + ".txt"), "");
  struct Case {
    int maximum;
    int expected;
  } cases[] = {{1000, 1000}, {1500, 1500}, {2000, 1500}, {1, 1}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maximum);
    std::vector<std::string> names;
    EXPECT_EQ(ListFiles(Path("many/*.*"), names, -1, false, c.maximum), c.expected);
    EXPECT_EQ(names.size(), static_cast<size_t>(c.expected));
    // No name may be listed twice.
    EXPECT_EQ(AsSet(names).size(), names.size());
  }
}

TEST_F(FolderTest, ListFilesWalksSubfoldersDepthFirst) {
  Make("top.txt");
  Folder("a");
  Make("a/one.txt");
  Make("a/one.dat");
  Folder("a/b");
  Make("a/b/two.txt");
  Folder("c");
  Make("c/three.txt");
  Folder(".hidden");
  Make(".hidden/no.txt");
  std::vector<std::string> names;
  // Names come back relative to the listed folder. The .hidden folder is not entered, so four
  // files match.
  EXPECT_EQ(ListFiles(Path("*.txt"), names, -1, true, 1000), 4);
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], "top.txt");
  // "a/b" is listed right after "a", before or after "c" as the file system orders a and c.
  std::vector<std::string> rest(names.begin() + 1, names.end());
  auto a = std::find(rest.begin(), rest.end(), "a/one.txt");
  auto ab = std::find(rest.begin(), rest.end(), "a/b/two.txt");
  ASSERT_NE(a, rest.end());
  ASSERT_NE(ab, rest.end());
  EXPECT_EQ(ab - a, 1);
  EXPECT_EQ(AsSet(rest), (std::set<std::string>{"a/one.txt", "a/b/two.txt", "c/three.txt"}));

  std::vector<std::string> flat;
  // Without subfolders only top.txt matches.
  EXPECT_EQ(ListFiles(Path("*.txt"), flat, -1, false, 1000), 1);
  std::vector<std::string> stopped;
  // The maximum also stops a walk part-way through the subfolders.
  EXPECT_EQ(ListFiles(Path("*.txt"), stopped, -1, true, 2), 2);
}

// -1 and 0 apply no limit. 5 keeps the five-day-old file but not the six-day-old one, and 1 keeps
// only today's. A future date always passes.
TEST_F(FolderTest, ListFilesAgeLimitGoesByCalendarDate) {
  Make("today.txt", 0);
  Make("five.txt", -5);
  Make("six.txt", -6);
  Make("future.txt", 3);
  struct Case {
    int ageLimit;
    std::set<std::string> expected;
  } cases[] = {
      {-1, {"today.txt", "five.txt", "six.txt", "future.txt"}},
      {0, {"today.txt", "five.txt", "six.txt", "future.txt"}},
      {5, {"today.txt", "five.txt", "future.txt"}},
      {1, {"today.txt", "future.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ageLimit);
    std::vector<std::string> names;
    ListFiles(Path("*.txt"), names, c.ageLimit, false, 1000);
    EXPECT_EQ(AsSet(names), c.expected);
  }
}

// Age -1 deletes every match dated up to today, 0 spares today, and 5 also spares the five-day-old
// file. Files whose name contains the kept part, ignoring case, survive. Dot-prefixed files and
// subfolders are never touched, and the mask limits which names are considered.
TEST_F(FolderTest, DeleteOldFilesByDateMaskAndKeptPart) {
  struct Case {
    const char* name;
    int age;
    const char* mask;
    const char* keep;
    std::set<std::string> left;
  } cases[] = {
      {"age -1 empties up to today", -1, "*.*", nullptr, {"future.txt", ".hidden", "sub"}},
      {"age 0 keeps today", 0, "*.*", nullptr, {"today.txt", "future.txt", ".hidden", "sub"}},
      {"age 5", 5, "*.*", nullptr, {"today.txt", "future.txt", "five.txt", ".hidden", "sub"}},
      {"kept part without regard to case",
       5,
       "*.*",
       "KEEP_me",
       {"today.txt", "future.txt", "old_keep_ME.txt", "five.txt", ".hidden", "sub"}},
      {"kept part", -1, "*.*", "keep", {"future.txt", "old_keep_ME.txt", ".hidden", "sub"}},
      {"mask",
       -1,
       "*.dat",
       nullptr,
       {"today.txt", "future.txt", "old.txt", "old_keep_ME.txt", "five.txt", ".hidden", "sub"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    // After the swap the case works in a fresh root, while dir holds the previous one and removes
    // it at the end of the iteration.
    root.swap(dir);
    Make("today.txt", 0);
    Make("future.txt", 3);
    Make("old.txt", -10);
    Make("old_keep_ME.txt", -10);
    Make("five.txt", -5);
    Make("old.dat", -10);
    Make(".hidden", -10);
    Folder("sub");
    Make("sub/inner.txt", -10);
    // The folder is passed here with a trailing slash and below without one, so both forms are
    // used.
    DeleteOldFiles(root.path().toStdString() + "/", c.mask, c.age, c.keep);
    std::set<std::string> present;
    for (const char* name : {"today.txt", "future.txt", "old.txt", "old_keep_ME.txt", "five.txt",
                             "old.dat", ".hidden", "sub"})
      if (Exists(name)) present.insert(name);
    EXPECT_EQ(present, c.left);
    // Files inside subfolders are never deleted.
    EXPECT_TRUE(Exists("sub/inner.txt"));
  }
}

TEST_F(FolderTest, DeleteOldFilesRestoresTheCursor) {
  Make("old.txt", -10);
  // The override-cursor check needs a QGuiApplication running these tests.
  ASSERT_NE(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // Age 1 removes the ten-day-old file, and no override cursor may be left set afterwards.
  DeleteOldFiles(root.path().toStdString(), "*.*", 1, nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(Exists("old.txt"));
  // A folder that cannot be listed is passed over.
  DeleteOldFiles(Path("missing"), "*.*", -1, nullptr);
}

TEST(Sort, SelectionSortKeepsTheFirstOfNearlyEqualValues) {
  struct RealCase {
    const char* name;
    std::vector<double> values;
    std::vector<double> expected;
  } reals[] = {
      {"three", {3, 1, 2}, {1, 2, 3}},
      {"empty", {}, {}},
      {"one", {5}, {5}},
      {"negative", {0.5, -2, 10, -2.5}, {-2.5, -2, 0.5, 10}},
      // Values closer than 1e-8 count as equal: the first met is taken first.
      {"closer than 1e-8", {1 + 5e-9, 1, 5}, {1 + 5e-9, 1, 5}},
      {"farther than 1e-8", {1 + 5e-8, 1, 5}, {1, 1 + 5e-8, 5}},
  };
  // 1+5e-9 and 1 differ by less than 1e-8, so they count as equal and keep their input order;
  // 1+5e-8 is far enough to sort after 1.
  for (const RealCase& c : reals) {
    SCOPED_TRACE(c.name);
    std::vector<double> values = c.values;
    SortReals(static_cast<int>(values.size()), values.data());
    EXPECT_EQ(values, c.expected);
  }
  struct IntCase {
    std::vector<int32_t> values;
    std::vector<int32_t> expected;
  } ints[] = {
      {{3, 1, 2}, {1, 2, 3}},
      {{5, 5, -1, 2147483647, -2147483647 - 1}, {-2147483647 - 1, -1, 5, 5, 2147483647}},
      {{}, {}},
  };
  // The integer cases include duplicates and both int32_t extremes, which must sort without
  // overflow.
  for (const IntCase& c : ints) {
    std::vector<int32_t> values = c.values;
    SortIntegers(static_cast<int>(values.size()), values.data());
    EXPECT_EQ(values, c.expected);
  }
}

// Run in a child process: prints whether the name is taken.
TEST(IsAlreadyRunningProbe, ReportsTheName) {
  const char* name = std::getenv("LUMIVEX_PROBE_NAME");
  // Only a child started by Probe sets this variable; in a normal run the test skips itself.
  if (name == nullptr) GTEST_SKIP() << "only run as a child of IsAlreadyRunning tests";
  // The leading newline puts the marker at the start of a line, after any test framework output.
  std::printf("\nPROBE:%s\n", IsAlreadyRunning(name) ? "taken" : "free");
}

// Returns "no answer" if the child is still running after 60 seconds and "no probe" if it printed
// no marker. Otherwise it returns the text between "PROBE:" and the next newline.
std::string Probe(const std::string& name, const QProcessEnvironment& environment) {
  QProcess child;
  QProcessEnvironment env = environment;
  env.insert("LUMIVEX_PROBE_NAME", QString::fromStdString(name));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=IsAlreadyRunningProbe.ReportsTheName"});
  if (!child.waitForFinished(60000)) return "no answer";
  std::string out = child.readAllStandardOutput().toStdString();
  size_t at = out.find("PROBE:");
  if (at == std::string::npos) return "no probe";
  return out.substr(at + 6, out.find('\n', at) - at - 6);
}

// Sets a variable for a scope and then restores its old value, or removes it if it had none. Only
// the name pointer is kept, so the name must outlive the object.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const std::string& value) : name(name) {
    const char* old = std::getenv(name);
    if (old != nullptr) saved = old;
    hadValue = old != nullptr;
    setenv(name, value.c_str(), 1);
  }
  ~EnvironmentVariable() {
    if (hadValue)
      setenv(name, saved.c_str(), 1);
    else
      unsetenv(name);
  }

 private:
  const char* name;
  std::string saved;
  bool hadValue;
};

TEST(IsAlreadyRunning, ASecondProcessFindsTheNameTaken) {
  QTemporaryDir runtime;
  EnvironmentVariable xdg("XDG_RUNTIME_DIR", runtime.path().toStdString());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  std::string name = "LumivexTest";
  // The child's lock ends with the child, so this process can take the name afterwards.
  EXPECT_EQ(Probe(name, env), "free");  // the child's lock ends with the child
  EXPECT_FALSE(IsAlreadyRunning(name));
  EXPECT_EQ(Probe(name, env), "taken");
  EXPECT_EQ(Probe("Other", env), "free");
  // The same name asked again in this process is taken too, as the named mutex would be.
  EXPECT_TRUE(IsAlreadyRunning(name));
  struct stat info;
  // The lock is a file named after the name with a .lock suffix, inside XDG_RUNTIME_DIR.
  EXPECT_EQ(stat((runtime.path().toStdString() + "/LumivexTest.lock").c_str(), &info), 0);

  // Another runtime folder is another user session.
  QTemporaryDir otherRuntime;
  QProcessEnvironment other = env;
  other.insert("XDG_RUNTIME_DIR", otherRuntime.path());
  // The same name under another runtime folder is free.
  EXPECT_EQ(Probe(name, other), "free");
}

TEST(IsAlreadyRunning, WithoutARuntimeFolderUsesAPrivateTemporaryFolder) {
  QTemporaryDir temporary;
  // An empty XDG_RUNTIME_DIR counts as absent, so the lock moves to a per-user folder under TMPDIR
  // named with the uid. That folder is created with mode 0700.
  EnvironmentVariable xdg("XDG_RUNTIME_DIR", "");
  EnvironmentVariable tmp("TMPDIR", temporary.path().toStdString());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  std::string name = "LumivexTmpTest";
  EXPECT_FALSE(IsAlreadyRunning(name));
  EXPECT_EQ(Probe(name, env), "taken");
  std::string folder = temporary.path().toStdString() + "/lumivex-" + std::to_string(getuid());
  struct stat info;
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(stat((folder + "/LumivexTmpTest.lock").c_str(), &info), 0);
}

}  // namespace
