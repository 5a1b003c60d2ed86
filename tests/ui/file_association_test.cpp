#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_association.h"
#include "tests/ui/ui_test_support.h"

namespace {

using platform::AssociationFiles;

// Splits an Exec value the way a desktop launcher does: first the string
// escapes of the key file, then the quoting of the command line; %f becomes
// file. Returns the argument vector.
std::vector<std::string> LaunchArguments(const std::string& exec, const std::string& file) {
  std::string value;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    if (exec[i] == '\\' && i + 1 < exec.size()) {
      const char n = exec[++i];
      value += n == 'n' ? '\n' : n == 's' ? ' ' : n == 't' ? '\t' : n == 'r' ? '\r' : n;
    } else {
      value += exec[i];
    }
  }
  std::vector<std::string> args;
  std::string cur;
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (quoted) {
      if (c == '\\' && i + 1 < value.size()) {
        cur += value[++i];
      } else if (c == '%' && i + 1 < value.size() && value[i + 1] == '%') {
        cur += '%';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cur += c;
      }
    } else if (c == '"') {
      quoted = any = true;
    } else if (c == ' ') {
      if (any) args.push_back(cur);
      cur.clear();
      any = false;
    } else if (c == '%' && i + 1 < value.size()) {
      const char code = value[++i];
      if (code == '%') cur += '%';
      else if (code == 'f') cur += file;
      any = true;
    } else {
      cur += c;
      any = true;
    }
  }
  if (any) args.push_back(cur);
  return args;
}

std::string ExecLine(const std::string& desktop) {
  const std::size_t at = desktop.find("\nExec=");
  if (at == std::string::npos) return {};
  const std::size_t start = at + 6;
  return desktop.substr(start, desktop.find('\n', start) - start);
}

TEST(FileAssociation, OpenCommandPassesTheWholeDocumentPathForAnyProgramPath) {
  const std::string programs[] = {
      "/opt/My Apps/kvx 7300/kvx7300edit",
      "/home/u/odd \"quoted\" $HOME `tick` back\\slash 100%/kvx7300edit",
      "/home/u/tab\there/cr\rthere/kvx7300edit",
  };
  for (const std::string& program : programs) {
    SCOPED_TRACE(program);
    const auto files = AssociationFiles("/home/u/.local/share", program);
    ASSERT_EQ(files.size(), 4u);
    const std::string exec = ExecLine(files[3].content);
    // A desktop entry's value holds no control characters: they are escaped.
    for (const char ch : exec) EXPECT_GE(static_cast<unsigned char>(ch), 0x20u) << exec;
    const std::vector<std::string> args = LaunchArguments(exec, "/media/usb stick/my list.qcf");
    ASSERT_EQ(args.size(), 2u) << exec;
    EXPECT_EQ(args[0], program);
    EXPECT_EQ(args[1], "/media/usb stick/my list.qcf");
  }
}

TEST(FileAssociation, FilesNameTheTypeItsGlobIconAndDescriptions) {
  const auto files = AssociationFiles("/d", "/usr/bin/kvx7300edit");
  EXPECT_EQ(files[0].path, "/d/mime/packages/kvx7300edit.xml");
  EXPECT_NE(files[0].content.find("<mime-type type=\"application/x-kvx7300edit-database\">"), std::string::npos);
  EXPECT_NE(files[0].content.find("<glob pattern=\"*.qcf\"/>"), std::string::npos);
  EXPECT_NE(files[0].content.find("<comment>KVX7300Editor Database</comment>"), std::string::npos);
  EXPECT_NE(files[0].content.find("<icon name=\"application-x-kvx7300edit-database\"/>"), std::string::npos);
  EXPECT_EQ(files[1].path, "/d/icons/hicolor/scalable/mimetypes/application-x-kvx7300edit-database.svg");
  EXPECT_EQ(files[2].path, "/d/icons/hicolor/scalable/apps/kvx7300edit.svg");
  EXPECT_EQ(files[3].path, "/d/applications/kvx7300edit.desktop");
  EXPECT_NE(files[3].content.find("\nMimeType=application/x-kvx7300edit-database;\n"), std::string::npos);
  EXPECT_NE(files[3].content.find("KVX7300Edit Database"), std::string::npos);
  // The desktop entry shows the program's icon, which the association brings.
  EXPECT_NE(files[3].content.find("\nIcon=kvx7300edit\n"), std::string::npos);
  for (int i : {1, 2}) {
    EXPECT_EQ(files[i].content.rfind("<?xml", 0), 0u) << files[i].path;
    EXPECT_NE(files[i].content.find("<svg "), std::string::npos) << files[i].path;
  }
  EXPECT_NE(files[1].content, files[2].content);
}

TEST(FileAssociation, WritesOnlyWhatDiffersAndIgnoresFailures) {
  ui_test::ScratchDir dir;
  const std::string data = dir.file("share");
  EXPECT_EQ(platform::WriteFileAssociation(data, "/usr/bin/kvx7300edit", false), 4);
  const auto files = AssociationFiles(data, "/usr/bin/kvx7300edit");
  for (const auto& f : files) {
    const std::vector<std::uint8_t> bytes = ui_test::ReadBytes(f.path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), f.content) << f.path;
  }
  EXPECT_EQ(platform::WriteFileAssociation(data, "/usr/bin/kvx7300edit", false), 0);
  // Another program path changes the desktop entry only.
  EXPECT_EQ(platform::WriteFileAssociation(data, "/opt/kvx7300edit", false), 1);

  // A data directory that cannot be made: nothing written, no failure.
  fixture::write_file(dir.file("plain-file"), {1});
  EXPECT_EQ(platform::WriteFileAssociation(dir.file("plain-file"), "/usr/bin/kvx7300edit", false), 0);
  EXPECT_EQ(platform::WriteFileAssociation("", "/usr/bin/kvx7300edit", false), 0);
}

// An allocation reached through a call path of its own for each value of
// path (left and right turns by its bits): a memory checker that records
// each allocation's call stack then records a new one each time, as it
// does for the window's threads, under its own lock.
__attribute__((noinline)) void AllocateAlongRight(unsigned path, int depth);
__attribute__((noinline)) void AllocateAlongLeft(unsigned path, int depth) {
  if (depth == 0) {
    std::vector<std::string> v(8, std::string(64, 'x'));
    return;
  }
  (path & 1) != 0 ? AllocateAlongRight(path >> 1, depth - 1) : AllocateAlongLeft(path >> 1, depth - 1);
  asm volatile("" ::: "memory");  // no tail call: every turn keeps its frame
}
__attribute__((noinline)) void AllocateAlongRight(unsigned path, int depth) {
  if (depth == 0) {
    std::vector<std::string> v(8, std::string(64, 'y'));
    return;
  }
  (path & 1) != 0 ? AllocateAlongRight(path >> 1, depth - 1) : AllocateAlongLeft(path >> 1, depth - 1);
  asm volatile("" ::: "memory");
}

// The caches are refreshed by update-mime-database and
// update-desktop-database, found in PATH and started detached, each with its
// folder; a tool that is not there is not run. Each start comes from a
// program whose other threads allocate all the while (as the window's do):
// a child that allocated between fork and exec could hang for good on a lock
// such a thread held at the fork, and its tool would never run.
TEST(FileAssociation, TheCacheToolsRunInTheBackgroundWithTheirFoldersWhileThreadsAllocate) {
  ui_test::ScratchDir dir;
  const std::string bin = dir.file("bin"), log = dir.file("tools.log");
  ASSERT_EQ(::mkdir(bin.c_str(), 0755), 0);
  for (const char* tool : {"update-mime-database", "update-desktop-database"}) {
    const std::string path = bin + "/" + tool;
    std::ofstream(path) << "#!/bin/sh\necho \"${0##*/} $1\" >>'" << log << "'\n";
    ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
  }
  constexpr int kRounds = 40;
  // The starts run in a process of their own, in a process group of its own,
  // so that a child that hangs is ended with the group whatever happens.
  const pid_t helper = ::fork();
  ASSERT_GE(helper, 0);
  if (helper == 0) {
    ::setpgid(0, 0);
    ::setenv("PATH", bin.c_str(), 1);
    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    for (int t = 0; t < 4; ++t) {
      busy.emplace_back([&stop, t] {
        for (unsigned path = static_cast<unsigned>(t) << 20; !stop.load(); ++path) AllocateAlongLeft(path, 22);
      });
    }
    for (int round = 0; round < kRounds; ++round)
      platform::WriteFileAssociation(dir.file("data" + std::to_string(round)), "/usr/bin/kvx7300edit", true);
    stop = true;
    for (std::thread& t : busy) t.join();
    // A PATH without the tools, from within their folder: nothing runs (a
    // search that also took the current folder would log this folder).
    ::setenv("PATH", dir.file("none").c_str(), 1);
    if (::chdir(bin.c_str()) != 0) ::_exit(3);
    platform::WriteFileAssociation(dir.file("data-without-tools"), "/usr/bin/kvx7300edit", true);
    ::_exit(0);
  }
  ::setpgid(helper, helper);
  int status = 0;
  EXPECT_EQ(::waitpid(helper, &status, 0), helper);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  // The tools run in the background: their lines, once all have come (a
  // bound only against hanging).
  auto lines = [&log] {
    std::set<std::string> seen;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) seen.insert(line);
    return seen;
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (lines().size() < 2 * kRounds && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ::kill(-helper, SIGKILL);
  std::set<std::string> expected;
  for (int round = 0; round < kRounds; ++round) {
    const std::string data = dir.file("data" + std::to_string(round));
    expected.insert("update-mime-database " + data + "/mime");
    expected.insert("update-desktop-database " + data + "/applications");
  }
  const std::set<std::string> ran = lines();
  std::vector<std::string> missing, unexpected;
  for (const std::string& e : expected)
    if (ran.count(e) == 0) missing.push_back(e);
  for (const std::string& r : ran)
    if (expected.count(r) == 0) unexpected.push_back(r);
  EXPECT_TRUE(missing.empty()) << missing.size() << " of " << expected.size() << " starts never ran, the first: "
                               << (missing.empty() ? "" : missing.front());
  EXPECT_EQ(unexpected, std::vector<std::string>{});
}

}  // namespace
