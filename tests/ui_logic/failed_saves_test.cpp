// Saves that fail: the box says why in a user's words, the file on disk stays
// as it was, and nothing else is left in its folder, whether the disk fails
// (through the platform layer's injectable calls, or a real full and a real
// read-only file system) or the process is killed in the middle of a save.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "database/editor_config.h"
#include "database/stb_database.h"
#include "platform/atomic_file.h"
#include "tests/test_support.h"
#include "tests/ui_logic/logic_test_support.h"
#include "tools/block_builder.h"
#include "ui_logic/config_file.h"
#include "ui_logic/strings.h"
#include "ui_logic/text_export.h"

namespace {

constexpr std::uint32_t kLargeLayout = 0x20011009;  // the largest block

using Names = std::vector<std::string>;

// The injected disk: the first write call goes through (at most half of what
// it is given, so that the failure comes part-way), every later one fails
// with g_errno; or every flush fails with it.
int g_errno = 0;
int g_writes = 0;

ssize_t WriteThenFail(int fd, const void* data, std::size_t size) {
  if (g_writes++ == 0) return ::write(fd, data, std::max<std::size_t>(1, size / 2));
  errno = g_errno;
  return -1;
}

int FailingFsync(int) {
  errno = g_errno;
  return -1;
}

// A file system that has no unnamed files, as some network and FUSE ones.
int NoUnnamedFiles(const char*, int, mode_t) {
  errno = EOPNOTSUPP;
  return -1;
}

enum class FailingCall { kWrite, kFsync };

struct InjectedDisk {
  InjectedDisk(int err, FailingCall call, bool unnamed_files) {
    g_errno = err;
    g_writes = 0;
    platform::FileCalls calls;
    if (call == FailingCall::kWrite) calls.write = WriteThenFail;
    if (call == FailingCall::kFsync) calls.fsync = FailingFsync;
    if (!unnamed_files) calls.open_unnamed = NoUnnamedFiles;
    platform::SetFileCalls(calls);
  }
  ~InjectedDisk() { platform::ResetFileCalls(); }
};

// What the box says after each cause. %P stands for the file, %F for its folder.
struct Reason {
  int err;
  const char* why;
  const char* what_to_do;
};

const Reason kReasons[] = {
    {ENOSPC, "The disk holding %P is full.", "Free some space or use Save As to save elsewhere."},
    {EDQUOT, "The disk quota is used up on the disk holding %P.",
     "Free some space or use Save As to save elsewhere."},
    {EROFS, "%P is on a file system mounted read-only.", "Use Save As to save elsewhere."},
    {ENOENT, "The folder %F no longer exists (was a disk removed?).",
     "Reconnect the disk or use Save As to save elsewhere."},
    {EIO, "The disk reported an error (input/output error) while writing %P.",
     "Check the disk or use Save As to save elsewhere."},
    // Without words of its own: the system's text.
    {EFBIG, nullptr, "Use Save As to save elsewhere."},
    {EACCES, nullptr, "Use Save As to save elsewhere."},
};

std::string Fill(std::string text, const std::string& path) {
  const std::string folder = path.substr(0, path.rfind('/'));
  for (std::size_t at; (at = text.find("%P")) != std::string::npos;) text.replace(at, 2, path);
  for (std::size_t at; (at = text.find("%F")) != std::string::npos;) text.replace(at, 2, folder);
  return text;
}

std::string Why(const Reason& r, const std::string& path) {
  if (r.why != nullptr) return Fill(r.why, path);
  return path + " could not be written: " + std::strerror(r.err) + ".";
}

std::string ExpectedSaveBox(const Reason& r, const std::string& path, bool file_on_disk) {
  return "Error: Save failed!\n" + Why(r, path) + "\n" +
         (file_on_disk ? "The file on disk is unchanged. " : "No file was written. ") + r.what_to_do;
}

class FailedSaves : public ::testing::Test {
 protected:
  void SetUp() override {
    ui_test::ResetGlobals();
    const std::string source = ui_test::WriteDatabase(dir_.file("source.qcf"), ui_test::SmallDatabase());
    ASSERT_EQ(g_database.Load(source), 0);
    ASSERT_EQ(::mkdir(folder().c_str(), 0755), 0);
  }
  void TearDown() override { platform::ResetFileCalls(); }

  std::string folder() const { return dir_.file("disk"); }
  std::string target() const { return folder() + "/db.qcf"; }

  ui_test::ScratchDir dir_;
  const std::vector<std::uint8_t> earlier_ = std::vector<std::uint8_t>(5000, 0x5A);
};

// Every cause, failing in a write part-way or in the flush, with and without
// unnamed files: the box names the cause, the earlier file is untouched, and
// the folder holds nothing new.
TEST_F(FailedSaves, EveryCauseIsNamedAndTheFileOnDiskStaysAsItWas) {
  for (const bool unnamed : {true, false}) {
    for (const FailingCall call : {FailingCall::kWrite, FailingCall::kFsync}) {
      for (const Reason& r : kReasons) {
        SCOPED_TRACE(std::string(unnamed ? "unnamed file" : "named temporary file") +
                     (call == FailingCall::kWrite ? ", write fails: " : ", flush fails: ") + std::strerror(r.err));
        fixture::write_file(target(), earlier_);
        int error = 0;
        int result = 0;
        {
          InjectedDisk disk(r.err, call, unnamed);
          result = g_database.Save(target(), &error);
        }
        EXPECT_EQ(result, -1);
        EXPECT_EQ(error, r.err);
        EXPECT_EQ(SaveFailedText(result, target(), error, true), ExpectedSaveBox(r, target(), true));
        EXPECT_TRUE(ui_test::ReadBytes(target()) == earlier_) << "the file on disk was changed";
        EXPECT_EQ(testing_support::folder_entries(folder()), Names{"db.qcf"}) << "something was left beside the file";
        EXPECT_EQ(g_database.IsChanged(), 1);
      }
    }
  }
}

// Save As to a new name that fails leaves no file at all, and says so.
TEST_F(FailedSaves, ANewFileThatFailsLeavesNothing) {
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed file" : "named temporary file");
    const std::string path = folder() + "/new.qcf";
    int error = 0;
    int result = 0;
    {
      InjectedDisk disk(ENOSPC, FailingCall::kWrite, unnamed);
      result = g_database.Save(path, &error);
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(testing_support::folder_entries(folder()), Names{});
    EXPECT_EQ(SaveFailedText(result, path, error, ui_test::FileExists(path)),
              ExpectedSaveBox(kReasons[0], path, false));
  }
}

// A saved file is whole and in place either way, and a symbolic link keeps
// pointing at the file it replaced.
TEST_F(FailedSaves, ASaveThatWorksIsWholeWithOrWithoutUnnamedFiles) {
  ASSERT_EQ(g_database.Save(dir_.file("reference.qcf")), 0);
  const std::vector<std::uint8_t> saved = ui_test::ReadBytes(dir_.file("reference.qcf"));
  for (const bool unnamed : {true, false}) {
    for (const bool exists : {true, false}) {
      SCOPED_TRACE(std::string(unnamed ? "unnamed file" : "named temporary file") +
                   (exists ? ", replacing a file" : ", a new file"));
      ::unlink(target().c_str());
      if (exists) {
        fixture::write_file(target(), earlier_);
        ASSERT_EQ(::chmod(target().c_str(), 0640), 0);
      }
      platform::FileCalls calls;
      if (!unnamed) calls.open_unnamed = NoUnnamedFiles;
      platform::SetFileCalls(calls);
      // Through a link where there is a file to point at.
      const std::string path = exists ? folder() + "/link.qcf" : target();
      if (exists) { ASSERT_EQ(::symlink("db.qcf", path.c_str()), 0); }
      EXPECT_EQ(g_database.Save(path), 0);
      platform::ResetFileCalls();
      EXPECT_TRUE(ui_test::ReadBytes(target()) == saved);
      struct stat st {};
      if (exists) {
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
        ASSERT_EQ(::stat(target().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << "the file's mode was not kept";
        EXPECT_EQ(testing_support::folder_entries(folder()), (Names{"db.qcf", "link.qcf"}));
        ::unlink(path.c_str());
      } else {
        EXPECT_EQ(testing_support::folder_entries(folder()), Names{"db.qcf"});
      }
    }
  }
}

// The folder of an opened database is gone (a stick pulled out): the box
// says so and that nothing was written.
TEST_F(FailedSaves, AFolderRemovedSinceTheOpenIsNamed) {
  ASSERT_EQ(::rmdir(folder().c_str()), 0);
  int error = 0;
  const int result = g_database.Save(target(), &error);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(SaveFailedText(result, target(), error, ui_test::FileExists(target())),
            ExpectedSaveBox(kReasons[3], target(), false));
}

// The text export and the settings file fail the same way: the cause is
// carried, the earlier file stays and nothing is left.
TEST_F(FailedSaves, TheExportAndTheSettingsFileLeaveNothingEither) {
  ExportInput input;
  input.sel_item = "Satellites";
  input.view_filter = 0x2;
  input.file_name = "source.qcf";
  const std::string text_path = folder() + "/list.txt";
  const std::string settings_path = folder() + "/KVX7300Edit.cfg";
  for (const bool unnamed : {true, false}) {
    for (const Reason& r : {kReasons[0], kReasons[4]}) {
      SCOPED_TRACE(std::string(unnamed ? "unnamed file, " : "named temporary file, ") + std::strerror(r.err));
      fixture::write_file(text_path, earlier_);
      fixture::write_file(settings_path, earlier_);
      platform::FileWriteResult written;
      int result = 0;
      bool settings_written = true;
      {
        InjectedDisk disk(r.err, FailingCall::kWrite, unnamed);
        result = WriteChannelExport(text_path, input, &written);
        g_writes = 0;
        settings_written = WriteConfigFile(settings_path);
      }
      EXPECT_EQ(result, kExportCannotCreate);
      EXPECT_EQ(written.error, r.err);
      EXPECT_FALSE(written.target_touched);
      EXPECT_EQ(ExportFailedText(text_path, written.error, written.target_touched, true),
                "Error: Cannot write " + text_path + "\n" + Why(r, text_path) +
                    "\nThe file on disk is unchanged. " +
                    (r.err == ENOSPC ? "Free some space or export to another folder."
                                     : "Check the disk or export to another folder."));
      EXPECT_FALSE(settings_written);
      EXPECT_TRUE(ui_test::ReadBytes(text_path) == earlier_);
      EXPECT_TRUE(ui_test::ReadBytes(settings_path) == earlier_);
      EXPECT_EQ(testing_support::folder_entries(folder()), (Names{"KVX7300Edit.cfg", "list.txt"}));
    }
  }
}

// The unfinished-save name fits the 255-byte limit for every target name,
// never splits a character and cannot be taken for a user's own file.
TEST(UnfinishedName, FitsEndsOnACharacterAndIsHidden) {
  for (std::size_t length : {6u, 200u, 224u, 225u, 226u, 254u, 255u}) {
    SCOPED_TRACE(length);
    std::string name(length % 2, 'x');
    while (name.size() < length) name += "\xC3\xA9";  // U+00E9
    const std::string pattern = platform::UnfinishedNamePattern(name);
    EXPECT_LE(pattern.size(), 255u);
    const std::string mark = ".kvx7300edit-unfinished-XXXXXX";
    ASSERT_GT(pattern.size(), mark.size() + 1);
    EXPECT_EQ(pattern[0], '.');
    EXPECT_EQ(pattern.substr(pattern.size() - mark.size()), mark);
    const std::string kept = pattern.substr(1, pattern.size() - mark.size() - 1);
    EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << "the name's start is kept";
    if (length + mark.size() + 1 <= 255) { EXPECT_EQ(kept, name); }
    if (!kept.empty()) { EXPECT_NE(static_cast<unsigned char>(kept.back()), 0xC3u); }
  }
}

int FolderRefusesNewFiles(const char*, int, mode_t) {
  errno = EACCES;
  return -1;
}

// Where the folder takes no new file, the export is written into the chosen
// file itself; a disk that fills part-way leaves part of it there, and the
// box says so instead of calling the file unchanged.
TEST_F(FailedSaves, AnExportWrittenInPlaceThatFailsPartWaySaysTheFileHoldsPartOfIt) {
  ExportInput input;
  input.sel_item = "Satellites";
  input.view_filter = 0x2;
  input.file_name = "source.qcf";
  const std::string text_path = folder() + "/list.txt";
  fixture::write_file(text_path, earlier_);
  g_errno = ENOSPC;
  g_writes = 0;
  platform::FileCalls calls;
  calls.write = WriteThenFail;
  calls.open_unnamed = FolderRefusesNewFiles;
  platform::SetFileCalls(calls);
  platform::FileWriteResult written;
  const int result = WriteChannelExport(text_path, input, &written);
  platform::ResetFileCalls();
  EXPECT_EQ(result, kExportCannotCreate);
  EXPECT_EQ(written.error, ENOSPC);
  EXPECT_TRUE(written.target_touched);
  EXPECT_FALSE(ui_test::ReadBytes(text_path) == earlier_) << "the file was not written into";
  EXPECT_EQ(ExportFailedText(text_path, written.error, written.target_touched, true),
            "Error: Cannot write " + text_path + "\nThe disk holding " + text_path +
                " is full.\nThe file may now hold only part of the export. "
                "Free some space or export to another folder.");
  EXPECT_EQ(testing_support::folder_entries(folder()), Names{"list.txt"});
}

// --- Real file systems ---------------------------------------------------

// Runs body in a child inside its own mount namespace (and, for an ordinary
// user, its own user namespace, as `unshare -r -m` makes), with a small
// tmpfs mounted on mount_point. The child's lines come back: "SKIP why" when
// the machine allows no such mount, else "FAIL what" for each failed check.
std::vector<std::string> InOwnTmpfs(const std::string& mount_point, const std::string& size,
                                    const std::function<void(std::vector<std::string>*)>& body) {
  int out[2];
  if (::pipe(out) != 0) return {"FAIL no pipe"};
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    ::alarm(60);
    auto say = [&](const std::string& line) {
      const std::string text = line + "\n";
      if (::write(out[1], text.data(), text.size()) < 0) ::_exit(3);
    };
    auto skip = [&](const std::string& what) {
      say("SKIP " + what + ": " + std::strerror(errno));
      ::_exit(0);
    };
    auto write_text = [](const std::string& path, const std::string& text) {
      const int fd = ::open(path.c_str(), O_WRONLY);
      if (fd < 0) return false;
      const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      ::close(fd);
      return ok;
    };
    if (uid == 0) {
      if (::unshare(CLONE_NEWNS) != 0) skip("no mount namespace");
    } else {
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) skip("no user and mount namespace");
      if (!write_text("/proc/self/setgroups", "deny") ||
          !write_text("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
          !write_text("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        skip("the user namespace takes no id map");
      }
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) skip("mounts cannot be made private");
    if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0) {
      skip("no tmpfs can be mounted");
    }
    std::vector<std::string> failures;
    body(&failures);
    for (const std::string& f : failures) say("FAIL " + f);
    ::_exit(0);
  }
  ::close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::vector<std::string> lines;
  for (std::size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) {
    lines.push_back(text.substr(at, nl - at));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) lines.push_back("FAIL the child ended badly");
  return lines;
}

void ReportChild(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (line.rfind("SKIP ", 0) == 0) GTEST_SKIP() << "cannot mount a tmpfs here (" << line.substr(5) << ")";
  }
  for (const std::string& line : lines) ADD_FAILURE() << line;
}

// A tmpfs of 1 MiB that another file fills, then the same one remounted
// read-only; once the space is free, the next save is right.
TEST_F(FailedSaves, ARealFullDiskAndARealReadOnlyOne) {
  // The database on the disk (small), and the one in memory that a save
  // tries to put there (the full one, with other content).
  const std::string mount_point = dir_.file("stick");
  ASSERT_EQ(::mkdir(mount_point.c_str(), 0755), 0);
  const std::string full_source =
      ui_test::WriteDatabase(dir_.file("full.qcf"), fixture::full_database(kLargeLayout, 7));
  ASSERT_EQ(g_database.Save(dir_.file("small-saved.qcf")), 0);
  const std::vector<std::uint8_t> small = ui_test::ReadBytes(dir_.file("small-saved.qcf"));
  ASSERT_EQ(g_database.Load(full_source), 0);
  ASSERT_EQ(g_database.Save(dir_.file("full-saved.qcf")), 0);
  const std::vector<std::uint8_t> full = ui_test::ReadBytes(dir_.file("full-saved.qcf"));
  ASSERT_FALSE(small == full);

  const std::string path = mount_point + "/db.qcf";
  ReportChild(InOwnTmpfs(mount_point, "1m", [&](std::vector<std::string>* fail) {
    auto check = [fail](bool ok, const std::string& what) {
      if (!ok) fail->push_back(what);
    };
    try {
      fixture::write_file(path, small);
    } catch (...) {
      fail->push_back("the earlier database cannot be put on the tmpfs");
      return;
    }
    // Fill what is left.
    const int filler = ::open((mount_point + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
    const std::vector<char> chunk(4096, 'f');
    while (::write(filler, chunk.data(), chunk.size()) > 0) {
    }
    ::close(filler);
    int error = 0;
    int result = g_database.Save(path, &error);
    check(result == -1, "a save to a full disk gave " + std::to_string(result));
    check(error == ENOSPC, std::string("a full disk gave ") + std::strerror(error));
    const std::string box = SaveFailedText(result, path, error, true);
    check(box == ExpectedSaveBox(kReasons[0], path, true), "the full disk's box reads: " + box);
    check(ui_test::ReadBytes(path) == small, "the full disk's file was changed");
    check(testing_support::folder_entries(mount_point) == Names{"db.qcf", "filler"}, "a full disk was left a temporary file");

    if (::mount("tmpfs", mount_point.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      check(false, std::string("the tmpfs cannot be remounted read-only: ") + std::strerror(errno));
      return;
    }
    result = g_database.Save(path, &error);
    check(result == -1, "a save to a read-only disk gave " + std::to_string(result));
    check(error == EROFS, std::string("a read-only disk gave ") + std::strerror(error));
    const std::string ro_box = SaveFailedText(result, path, error, true);
    check(ro_box == ExpectedSaveBox(kReasons[2], path, true), "the read-only disk's box reads: " + ro_box);
    check(ui_test::ReadBytes(path) == small, "the read-only disk's file was changed");

    // Writable again, the space freed: the save is right.
    if (::mount("tmpfs", mount_point.c_str(), nullptr, MS_REMOUNT, nullptr) != 0) {
      check(false, "the tmpfs cannot be made writable again");
      return;
    }
    ::unlink((mount_point + "/filler").c_str());
    result = g_database.Save(path, &error);
    check(result == 0, "the save after freeing space gave " + std::to_string(result));
    check(ui_test::ReadBytes(path) == full, "the save after freeing space wrote something else");
    check(testing_support::folder_entries(mount_point) == Names{"db.qcf"}, "the good save left something beside the file");
  }));
}

// --- Killed in the middle of a save --------------------------------------

// A child saves a large database over the same file in a loop, two
// contents in turn; it is killed at random moments (spread over a few saves'
// time), 50 times, some of them through a symbolic link. After every kill
// the file is the old or the new one, whole, and nothing else is in the
// folder but, after a kill in the moment between the new file's link and its
// rename, that whole new file under its unfinished-save name, which the next
// save removes.
TEST_F(FailedSaves, AKilledSaveLeavesTheOldFileOrTheNewOneAndNothingElse) {
  CStbDatabase first;
  CStbDatabase second;
  ASSERT_EQ(first.Load(ui_test::WriteDatabase(dir_.file("a.qcf"), fixture::full_database(kLargeLayout, 1))), 0);
  ASSERT_EQ(second.Load(ui_test::WriteDatabase(dir_.file("b.qcf"), fixture::full_database(kLargeLayout, 2))), 0);
  ASSERT_EQ(first.Save(dir_.file("a-saved.qcf")), 0);
  ASSERT_EQ(second.Save(dir_.file("b-saved.qcf")), 0);
  const std::vector<std::uint8_t> a = ui_test::ReadBytes(dir_.file("a-saved.qcf"));
  const std::vector<std::uint8_t> b = ui_test::ReadBytes(dir_.file("b-saved.qcf"));
  ASSERT_FALSE(a == b);

  // How long one save takes here, for the spread of the kills.
  fixture::write_file(target(), a);
  const auto start = std::chrono::steady_clock::now();
  constexpr int kTimed = 5;
  for (int i = 0; i < kTimed; ++i) ASSERT_EQ((i % 2 ? first : second).Save(target()), 0);
  const auto one_save = std::max<std::chrono::steady_clock::duration>(
      (std::chrono::steady_clock::now() - start) / kTimed, std::chrono::microseconds(50));

  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  const int kKills = std::getenv("KILLS") ? std::atoi(std::getenv("KILLS")) : 50;
  const int kThroughLink = kKills * 3 / 10;
  int left_a = 0;
  int left_b = 0;
  int unfinished_left = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const bool through_link = kill >= kKills - kThroughLink;
    const std::string path = through_link ? folder() + "/link.qcf" : target();
    if (through_link && kill == kKills - kThroughLink) {
      ASSERT_EQ(::symlink("db.qcf", path.c_str()), 0);
    }
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(ready[0]);
      for (unsigned n = 0;; ++n) {
        if ((n % 2 ? second : first).Save(path) != 0) ::_exit(1);
        if (n == 0 && (::write(ready[1], "r", 1) != 1 || ::close(ready[1]) != 0)) ::_exit(1);
      }
    }
    ::close(ready[1]);
    char c = 0;
    const bool started = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    std::uniform_int_distribution<long long> spread(0, std::chrono::duration_cast<std::chrono::microseconds>(one_save).count() * 3);
    std::this_thread::sleep_for(std::chrono::microseconds(spread(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(started) << "the child's first save failed";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child's save failed before the kill";

    SCOPED_TRACE("kill " + std::to_string(kill + 1) + (through_link ? ", through a link" : ""));
    const std::vector<std::uint8_t> now = ui_test::ReadBytes(target());
    EXPECT_TRUE(now == a || now == b) << "the file holds " << now.size() << " bytes of neither";
    left_a += now == a;
    left_b += now == b;
    const Names expected = through_link ? Names{"db.qcf", "link.qcf"} : Names{"db.qcf"};
    // A kill in the moment between the new file's link and its rename
    // leaves it whole under its unfinished-save name, which the next save
    // removes; anything else beside the file is a fault.
    const std::string unfinished = platform::UnfinishedNamePattern("db.qcf");
    const std::string mark = unfinished.substr(0, unfinished.size() - 6);
    for (const std::string& name : testing_support::folder_entries(folder())) {
      if (std::find(expected.begin(), expected.end(), name) != expected.end()) continue;
      if (name.size() == unfinished.size() && name.compare(0, mark.size(), mark) == 0) {
        const std::vector<std::uint8_t> kept = ui_test::ReadBytes(folder() + "/" + name);
        EXPECT_TRUE(kept == a || kept == b) << name << " holds " << kept.size() << " bytes of neither";
        ++unfinished_left;
      } else {
        ADD_FAILURE() << "a kill left " << name << " beside the file";
      }
    }
    // The user's next save.
    ASSERT_EQ(first.Save(path), 0);
    EXPECT_EQ(testing_support::folder_entries(folder()), expected) << "the next save left something beside the file";
    for (const std::string& name : testing_support::folder_entries(folder())) {
      if (std::find(expected.begin(), expected.end(), name) == expected.end()) {
        ::unlink((folder() + "/" + name).c_str());
      }
    }
    if (through_link) {
      struct stat st {};
      ASSERT_EQ(::lstat(path.c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
    }
  }
  std::cout << "[  NOTE    ] " << kKills << " kills over saves of " << a.size() << " bytes, "
            << std::chrono::duration_cast<std::chrono::microseconds>(one_save).count()
            << " us each: the old content left " << left_a << " times, the new " << left_b
            << "; a whole new file under its unfinished-save name " << unfinished_left << " times\n";
}

}  // namespace
