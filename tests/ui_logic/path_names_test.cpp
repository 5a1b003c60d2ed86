#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "tests/ui_logic/logic_test_support.h"
#include "ui_logic/path_names.h"

namespace {

// Replaces every "@" in text by the scratch folder's real path.
std::string At(const std::string& text, const std::string& root) {
  std::string out;
  for (const char c : text) {
    if (c == '@')
      out += root;
    else
      out += c;
  }
  return out;
}

// The folder helpers at the root folder, with "." and ".." parts, through a
// symbolic link and where a folder cannot be resolved. In the scratch folder
// "@": the folder "@/db", and "@/link" pointing to "@/db/deep".
TEST(PathNames, FolderAbsoluteAndNormalPaths) {
  ui_test::ScratchDir dir;
  char real[PATH_MAX];
  ASSERT_NE(::realpath(dir.path().c_str(), real), nullptr);
  const std::string root = real;
  ASSERT_EQ(::mkdir((root + "/db").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((root + "/db/deep").c_str(), 0755), 0);
  ASSERT_EQ(::symlink((root + "/db/deep").c_str(), (root + "/link").c_str()), 0);

  struct Case {
    const char* path;
    const char* cwd;
    const char* folder;    // FolderOf
    const char* absolute;  // AbsolutePath
    const char* normal;    // NormalPath; null: not looked at
  };
  const Case cases[] = {
      // The root folder.
      {"/a.qcf", "@", "/", "/a.qcf", "/a.qcf"},
      {"//x.qcf", "@", "/", "/x.qcf", "/x.qcf"},
      {"x.qcf", "/", "", "/x.qcf", "/x.qcf"},
      {"/./x.qcf", "@", "/.", "/x.qcf", "/x.qcf"},
      {"..", "/", "", "/..", "/"},
      // "." and ".." parts.
      {"./db/./a.qcf", "@", "./db/.", "@/db/a.qcf", "@/db/a.qcf"},
      {"db/deep/../a.qcf", "@", "db/deep/..", "@/db/deep/../a.qcf", "@/db/a.qcf"},
      {"../a.qcf", "@/db", "..", "@/db/../a.qcf", "@/a.qcf"},
      {"@/db/..", "/", "@/db", "@/db/..", "@"},
      {"@/db/deep/.", "/", "@/db/deep", "@/db/deep", "@/db/deep"},
      // ".." after a symbolic link leaves the linked folder, not the link.
      {"@/link/../a.qcf", "/", "@/link/..", "@/link/../a.qcf", "@/db/a.qcf"},
      {"@/link/a.qcf", "/", "@/link", "@/link/a.qcf", "@/db/deep/a.qcf"},
      // Folders that cannot be resolved: the part that can be is, and the
      // parts after it that do not exist are taken as written.
      {"@/missing/./x/../a.qcf", "/", "@/missing/./x/..", "@/missing/x/../a.qcf", "@/missing/a.qcf"},
      {"@/link/missing/../../a.qcf", "/", "@/link/missing/../..", "@/link/missing/../../a.qcf", "@/db/a.qcf"},
      // No current folder known: a relative path stays relative (NormalPath
      // then leaves it to the file system's own current folder).
      {"./x.qcf", "", ".", "x.qcf", nullptr},
  };
  for (const Case& c : cases) {
    const std::string path = At(c.path, root);
    const std::string cwd = At(c.cwd, root);
    SCOPED_TRACE(path + " in " + cwd);
    EXPECT_EQ(FolderOf(path), At(c.folder, root));
    EXPECT_EQ(AbsolutePath(path, cwd), At(c.absolute, root));
    if (c.normal != nullptr) {
      EXPECT_EQ(NormalPath(path, cwd), At(c.normal, root));
    }
  }
}

}  // namespace
