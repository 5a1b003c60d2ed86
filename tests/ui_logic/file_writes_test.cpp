// The three files the editor writes (the settings at exit, the text export and
// the database) over a table of targets: each is either written whole or
// refused with its own result, and never reported as written when it was not.
// Every case writes in a child process, which may take an ordinary user's ids
// and a file size limit without touching the test's own.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "database/editor_config.h"
#include "database/stb_database.h"
#include "platform/atomic_file.h"
#include "tests/test_support.h"
#include "tests/ui_logic/logic_test_support.h"
#include "ui_logic/config_file.h"
#include "ui_logic/strings.h"
#include "ui_logic/text_export.h"

namespace {

enum class Writer { kSettings, kExport, kDatabase };

enum class Target {
  kWritableFileInReadOnlyFolder,
  // Another user's file that anyone may write, in a sticky folder that
  // anyone may write (as /tmp): a new file may be made there, but only the
  // file's owner may rename over it.
  kOthersFileInStickyFolder,
  kReadOnlyFolderAndSizeLimit,  // the in-place write fails part-way
  kReadOnlyFile,
  kPipeWithReader,
  kPipeWithoutReader,
  kName240,
  kName249,
  kName255,
  kNewName255,
  kSizeLimit,
  // A device node like /dev/full, made in the test's folder (so that a
  // faulty write can replace nothing but it): every write fails with "no
  // space left on device".
  kFullDevice,
};

enum class Outcome { kWritten, kRefused, kFolderRefused };

struct Case {
  const char* what;
  Writer writer;
  Target target;
  Outcome expect;
};

const Case kCases[] = {
    {"settings, writable file in a read-only folder", Writer::kSettings,
     Target::kWritableFileInReadOnlyFolder, Outcome::kWritten},
    {"export, writable file in a read-only folder", Writer::kExport,
     Target::kWritableFileInReadOnlyFolder, Outcome::kWritten},
    {"database, writable file in a read-only folder", Writer::kDatabase,
     Target::kWritableFileInReadOnlyFolder, Outcome::kFolderRefused},
    {"settings, another user's file in a sticky folder", Writer::kSettings,
     Target::kOthersFileInStickyFolder, Outcome::kWritten},
    {"export, another user's file in a sticky folder", Writer::kExport, Target::kOthersFileInStickyFolder,
     Outcome::kWritten},
    {"database, another user's file in a sticky folder", Writer::kDatabase,
     Target::kOthersFileInStickyFolder, Outcome::kFolderRefused},
    {"settings, read-only folder, size limit", Writer::kSettings, Target::kReadOnlyFolderAndSizeLimit,
     Outcome::kRefused},
    {"export, read-only folder, size limit", Writer::kExport, Target::kReadOnlyFolderAndSizeLimit,
     Outcome::kRefused},
    {"settings, read-only file", Writer::kSettings, Target::kReadOnlyFile, Outcome::kRefused},
    {"export, read-only file", Writer::kExport, Target::kReadOnlyFile, Outcome::kRefused},
    {"database, read-only file", Writer::kDatabase, Target::kReadOnlyFile, Outcome::kRefused},
    {"settings, named pipe", Writer::kSettings, Target::kPipeWithReader, Outcome::kWritten},
    {"export, named pipe", Writer::kExport, Target::kPipeWithReader, Outcome::kWritten},
    {"database, named pipe", Writer::kDatabase, Target::kPipeWithReader, Outcome::kRefused},
    {"settings, named pipe nobody reads", Writer::kSettings, Target::kPipeWithoutReader,
     Outcome::kRefused},
    {"export, named pipe nobody reads", Writer::kExport, Target::kPipeWithoutReader, Outcome::kRefused},
    {"database, named pipe nobody reads", Writer::kDatabase, Target::kPipeWithoutReader,
     Outcome::kRefused},
    {"settings, 240-byte name", Writer::kSettings, Target::kName240, Outcome::kWritten},
    {"export, 240-byte name", Writer::kExport, Target::kName240, Outcome::kWritten},
    {"database, 240-byte name", Writer::kDatabase, Target::kName240, Outcome::kWritten},
    {"settings, 249-byte name", Writer::kSettings, Target::kName249, Outcome::kWritten},
    {"export, 249-byte name", Writer::kExport, Target::kName249, Outcome::kWritten},
    {"database, 249-byte name", Writer::kDatabase, Target::kName249, Outcome::kWritten},
    {"settings, 255-byte name", Writer::kSettings, Target::kName255, Outcome::kWritten},
    {"export, 255-byte name", Writer::kExport, Target::kName255, Outcome::kWritten},
    {"database, 255-byte name", Writer::kDatabase, Target::kName255, Outcome::kWritten},
    {"database, new file of a 255-byte name", Writer::kDatabase, Target::kNewName255,
     Outcome::kWritten},
    {"settings, file size limit", Writer::kSettings, Target::kSizeLimit, Outcome::kRefused},
    {"export, file size limit", Writer::kExport, Target::kSizeLimit, Outcome::kRefused},
    {"database, file size limit", Writer::kDatabase, Target::kSizeLimit, Outcome::kRefused},
    {"settings, full device", Writer::kSettings, Target::kFullDevice, Outcome::kRefused},
    {"export, full device", Writer::kExport, Target::kFullDevice, Outcome::kRefused},
    {"database, full device", Writer::kDatabase, Target::kFullDevice, Outcome::kRefused},
};

// The ordinary user a root test run writes as; it needs no account.
constexpr uid_t kUser = 4321;
constexpr gid_t kGroup = 4321;
// The owner of the other user's file.
constexpr uid_t kOtherUser = 4322;
constexpr int kCannotRun = 77;

bool NeedsOrdinaryUser(Target t) {
  return t == Target::kWritableFileInReadOnlyFolder || t == Target::kReadOnlyFolderAndSizeLimit ||
         t == Target::kReadOnlyFile || t == Target::kOthersFileInStickyFolder;
}

// Written into the file itself where it is written at all.
bool OnlyInPlace(Target t) {
  return t == Target::kWritableFileInReadOnlyFolder || t == Target::kOthersFileInStickyFolder;
}

bool InReadOnlyFolder(Target t) {
  return t == Target::kWritableFileInReadOnlyFolder || t == Target::kReadOnlyFolderAndSizeLimit;
}

bool IsPipe(Target t) { return t == Target::kPipeWithReader || t == Target::kPipeWithoutReader; }

// A file name of exactly length bytes, mostly two-byte characters, so that
// a name cut to fit must mind where a character ends.
std::string NameOfLength(std::size_t length, const std::string& ext) {
  std::string name;
  const std::size_t fill = length - ext.size();
  if (fill % 2 == 1) name += 'x';
  while (name.size() < fill) name += "\xC3\xA9";  // U+00E9
  return name + ext;
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class FileWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    ui_test::ResetGlobals();
    // A database in memory, and what a save writes of it.
    const std::string source = ui_test::WriteDatabase(dir_.file("source.qcf"), ui_test::SmallDatabase());
    ASSERT_EQ(g_database.Load(source), 0);
    ASSERT_EQ(g_database.Save(dir_.file("reference.qcf")), 0);
    database_bytes_ = ui_test::ReadBytes(dir_.file("reference.qcf"));
    // Settings changed in this run: port 3, 57600 baud.
    g_config.port = 3;
    g_config.baud = 57600;
    g_config.flags = CFG_OPEN_LAST;
    const ConfigBytes config = EncodeConfig(g_config);
    settings_bytes_.assign(config.begin(), config.end());
    export_.sel_item = "Satellites";
    export_.view_filter = 0x2;
    export_.file_name = "source.qcf";
    std::array<std::string, kChannelColumns> row{};
    row[0] = "1";
    row[1] = "Channel One";
    export_.rows.push_back(row);
    int result = 0;
    export_bytes_ = Bytes(FormatChannelExport(export_, &result));
    ASSERT_EQ(result, kExportWritten);
  }

  std::vector<std::uint8_t> Expected(Writer w) const {
    return w == Writer::kSettings ? settings_bytes_ : w == Writer::kExport ? export_bytes_ : database_bytes_;
  }

  // Writes in a child: 0 written, 1 refused, 2 refused for the folder,
  // kCannotRun when the child could not take the case's ids. *text gets the
  // box the editor shows for that result (empty for the settings, which
  // report nothing).
  int WriteInChild(const Case& c, const std::string& path, bool as_user, std::string* text) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::alarm(30);  // a write that blocks fails the case instead of the run
      if (as_user) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kGroup) != 0 || ::setuid(kUser) != 0) {
          ::_exit(kCannotRun);
        }
        if (::access(FolderOf(path).c_str(), X_OK) != 0) ::_exit(kCannotRun);
      }
      if (c.target == Target::kSizeLimit || c.target == Target::kReadOnlyFolderAndSizeLimit) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small;
        if (::getrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(kCannotRun);
        small.rlim_cur = 100;
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(kCannotRun);
      }
      switch (c.writer) {
        case Writer::kSettings:
          ::_exit(WriteConfigFile(path) ? 0 : 1);
        case Writer::kExport:
          ::_exit(WriteChannelExport(path, export_) == kExportWritten ? 0 : 1);
        case Writer::kDatabase: {
          const int result = g_database.Save(path);
          ::_exit(result == 0 ? 0 : result == kSaveFolderNotWritable ? 2 : 1);
        }
      }
      ::_exit(kCannotRun);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    const int code = WEXITSTATUS(status);
    if (c.writer == Writer::kDatabase && (code == 1 || code == 2)) {
      *text = SaveFailedText(code == 2 ? kSaveFolderNotWritable : -1, path);
    } else if (c.writer == Writer::kExport && code == 1) {
      *text = "Error: Cannot write " + path;
    }
    return code;
  }

  static std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

  ui_test::ScratchDir dir_;
  std::vector<std::uint8_t> database_bytes_, settings_bytes_, export_bytes_;
  ExportInput export_;
};

TEST_F(FileWrites, EveryTargetIsWrittenWholeOrRefusedAndNeverReportedWrittenWhenItWasNot) {
  const bool root = ::geteuid() == 0;
  const std::vector<std::uint8_t> earlier(300, 0xA5);
  std::vector<std::string> skipped;
  int ran = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string ext = c.writer == Writer::kSettings ? ".cfg" : c.writer == Writer::kExport ? ".txt" : ".qcf";
    std::string folder = dir_.path() + "/" + std::to_string(ran + skipped.size());
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    std::string path;
    switch (c.target) {
      case Target::kName240: path = folder + "/" + NameOfLength(240, ext); break;
      case Target::kName249: path = folder + "/" + NameOfLength(249, ext); break;
      case Target::kName255:
      case Target::kNewName255: path = folder + "/" + NameOfLength(255, ext); break;
      default: path = folder + "/KVX7300Edit" + ext; break;
    }
    if (c.target == Target::kFullDevice &&
        ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
      skipped.push_back(std::string(c.what) + ": no device node can be made here (" +
                        std::strerror(errno) + ")");
      continue;
    }
    const bool as_user = root && NeedsOrdinaryUser(c.target);
    if (c.target == Target::kOthersFileInStickyFolder && !root) {
      skipped.push_back(std::string(c.what) + ": only root can give a file to another user");
      continue;
    }
    int reader = -1;
    if (IsPipe(c.target)) {
      ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
      if (c.target == Target::kPipeWithReader) {
        reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
      }
    } else if (c.target != Target::kNewName255 && c.target != Target::kFullDevice) {
      testing_support::write_file(path, earlier);
    }
    if (c.target == Target::kOthersFileInStickyFolder) {
      // Neither the writer's file nor its folder (root's): the writer may
      // make a new file there and write this one, but not rename over it.
      ASSERT_EQ(::chown(path.c_str(), kOtherUser, kGroup), 0);
      ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
      ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
      ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
    } else if (as_user) {
      // The user owns the file and, for the read-only file, its folder too:
      // only the case's own permission stands in the way.
      ASSERT_EQ(::chown(path.c_str(), kUser, kGroup), 0);
      if (!InReadOnlyFolder(c.target)) { ASSERT_EQ(::chown(folder.c_str(), kUser, kGroup), 0); }
      // The test's folders are root's; the user may pass through them.
      ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
    }
    if (InReadOnlyFolder(c.target)) { ASSERT_EQ(::chmod(folder.c_str(), 0555), 0); }
    if (c.target == Target::kReadOnlyFile) { ASSERT_EQ(::chmod(path.c_str(), 0444), 0); }
    struct stat before {};
    ::stat(path.c_str(), &before);
    const std::vector<std::string> entries_before = testing_support::folder_entries(folder);

    std::string text;
    const int code = WriteInChild(c, path, as_user, &text);
    ::chmod(folder.c_str(), 0755);
    if (code == kCannotRun) {
      skipped.push_back(std::string(c.what) + ": the ordinary user " + std::to_string(kUser) +
                        " cannot reach " + folder);
      if (reader >= 0) ::close(reader);
      continue;
    }
    ++ran;
    const Outcome outcome = code == 0 ? Outcome::kWritten : code == 2 ? Outcome::kFolderRefused : Outcome::kRefused;
    ASSERT_TRUE(code >= 0 && code <= 2) << "the writer ended with " << code;
    EXPECT_EQ(static_cast<int>(outcome), static_cast<int>(c.expect));

    struct stat after {};
    const bool exists = ::stat(path.c_str(), &after) == 0;
    if (IsPipe(c.target)) {
      ASSERT_TRUE(exists);
      EXPECT_TRUE(S_ISFIFO(after.st_mode)) << "the pipe was replaced";
      if (reader >= 0) {
        std::vector<std::uint8_t> got(1 << 20);
        const ssize_t n = ::read(reader, got.data(), got.size());
        got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        ::close(reader);
        if (outcome == Outcome::kWritten) {
          EXPECT_TRUE(got == Expected(c.writer)) << "the reader got " << got.size() << " bytes";
        } else {
          EXPECT_TRUE(got.empty()) << "a refused write sent " << got.size() << " bytes";
        }
      }
    } else if (c.target == Target::kFullDevice) {
      ASSERT_TRUE(exists);
      EXPECT_TRUE(S_ISCHR(after.st_mode)) << "the device was replaced";
    } else {
      ASSERT_TRUE(exists || c.target == Target::kNewName255);
      const std::vector<std::uint8_t> now = ui_test::ReadBytes(path);
      if (outcome == Outcome::kWritten) {
        EXPECT_TRUE(now == Expected(c.writer)) << "the file holds " << now.size() << " bytes";
      } else if (c.target == Target::kReadOnlyFolderAndSizeLimit) {
        // Written in place up to the limit: the failure is reported, as a
        // plain write's would be.
        EXPECT_TRUE(now != Expected(c.writer));
      } else {
        EXPECT_TRUE(now == earlier) << "a refused write changed the file";
      }
      if (OnlyInPlace(c.target) && outcome == Outcome::kWritten) {
        EXPECT_EQ(after.st_ino, before.st_ino) << "written into the file itself";
      }
    }
    {
      std::vector<std::string> expected_entries = entries_before;
      if (c.target == Target::kNewName255 && outcome == Outcome::kWritten) {
        expected_entries.push_back(path.substr(path.rfind('/') + 1));
      }
      EXPECT_EQ(testing_support::folder_entries(folder), expected_entries) << "a temporary file was left behind";
    }
    // The box the editor shows for a refusal.
    if (c.writer == Writer::kDatabase && outcome == Outcome::kRefused) {
      EXPECT_EQ(text, "Error: Save failed!");
    } else if (outcome == Outcome::kFolderRefused) {
      EXPECT_EQ(text.rfind("Error: Save failed!\nThe folder " + folder + " cannot be written", 0), 0u) << text;
    } else if (c.writer == Writer::kExport && outcome == Outcome::kRefused) {
      EXPECT_EQ(text, "Error: Cannot write " + path);
    }
  }
  for (const std::string& why : skipped) std::cout << "[  SKIPPED ] " << why << "\n";
  EXPECT_GE(ran, 20);
  if (!skipped.empty() && ran < static_cast<int>(std::size(kCases))) {
    std::cout << "[  NOTE    ] " << skipped.size() << " case(s) could not run here\n";
  }
}

// The temporary name of a save fits the 255-byte limit for every target name,
// and never splits a character.
TEST(TemporaryName, AlwaysFitsAndEndsOnACharacter) {
  for (std::size_t length : {8u, 200u, 240u, 248u, 249u, 250u, 254u, 255u}) {
    SCOPED_TRACE(length);
    for (const std::string& ext : {std::string(".qcf"), std::string(".qcfx")}) {
      const std::string name = NameOfLength(length, ext);
      const std::string pattern = platform::TemporaryNamePattern(name);
      EXPECT_LE(pattern.size(), 255u);
      ASSERT_GE(pattern.size(), 7u);
      EXPECT_EQ(pattern.substr(pattern.size() - 7), ".XXXXXX");
      const std::string kept = pattern.substr(0, pattern.size() - 7);
      EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << "the name's start is kept";
      if (length + 7 <= 255) { EXPECT_EQ(kept, name); }
      // A cut never leaves the first byte of a two-byte character behind.
      if (!kept.empty()) { EXPECT_NE(static_cast<unsigned char>(kept.back()), 0xC3u); }
    }
  }
}

}  // namespace
