// The cache tools that the file association starts are found in PATH as a
// shell finds a command: an empty entry names the current folder, and a file
// of the tool's name that may not be run is passed over for the next entry.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "platform/file_association.h"
#include "tests/ui/ui_test_support.h"

namespace {

const char* const kTools[] = {"update-mime-database", "update-desktop-database"};

// The line a real tool logs when it is started on its folder of data.
std::string RealLine(const char* tool, const std::string& data) {
  return std::string("real ") + tool + " " + data + (std::string(tool) == kTools[0] ? "/mime" : "/applications");
}

// A folder with both tools as scripts that log "<tag> <tool> <folder>";
// mode 0644 makes them files that cannot be run.
void MakeTools(const std::string& dir, const std::string& tag, const std::string& log, mode_t mode) {
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  for (const char* tool : kTools) {
    const std::string path = dir + "/" + tool;
    std::ofstream(path) << "#!/bin/sh\necho \"" << tag << " ${0##*/} $1\" >>'" << log << "'\n";
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  }
}

std::set<std::string> Lines(const std::string& log) {
  std::set<std::string> seen;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) seen.insert(line);
  return seen;
}

TEST(ProgramSearchPath, EmptyEntriesNameTheCurrentFolderAndFilesThatCannotRunArePassedOver) {
  ui_test::ScratchDir dir;
  const std::string log = dir.file("tools.log");
  const std::string real = dir.file("real"), decoy = dir.file("decoy"), none = dir.file("none");
  MakeTools(real, "real", log, 0755);
  MakeTools(decoy, "decoy", log, 0644);
  struct Case {
    const char* what;
    std::string path;  // PATH, searched from within the real tools' folder
  };
  const Case cases[] = {
      {"a file that cannot run earlier in PATH", decoy + ":" + real},
      {"an empty entry between two others", none + "::" + none},
      {"an empty entry first", ":" + none},
      {"an empty entry last", none + ":"},
  };
  std::set<std::string> expected;
  // Each search runs in a child of its own: PATH and the current folder are
  // the process's, and this one has threads.
  int n = 0;
  for (const Case& c : cases) {
    const std::string data = dir.file("data" + std::to_string(n++));
    for (const char* tool : kTools) expected.insert(RealLine(tool, data));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::setenv("PATH", c.path.c_str(), 1);
      if (::chdir(real.c_str()) != 0) ::_exit(3);
      platform::WriteFileAssociation(data, "/usr/bin/kvx7300edit", true);
      ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child) << c.what;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what << ": status " << status;
  }
  // The tools run in the background: their lines, once all have come (a
  // bound only against hanging).
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (Lines(log).size() < expected.size() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // A tool that did not run leaves no line; one of the decoys would log one.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const std::set<std::string> ran = Lines(log);
  for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const std::string data = dir.file("data" + std::to_string(i));
    for (const char* tool : kTools) {
      EXPECT_EQ(ran.count(RealLine(tool, data)), 1u) << cases[i].what << ": " << tool << " did not run";
    }
  }
  EXPECT_EQ(ran, expected);
}

}  // namespace
