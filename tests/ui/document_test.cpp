/*
 * Drives the editor's document through its open, save, save-as, close-question, drop and
 * recent-file roads and checks names, globals, window title, recent list and profile after each
 * step. The session fixture stands in for the file dialog and the message box. A test queues a
 * dialog choice (Choose, Cancel) or a box answer (Answer) before the call that uses it, then reads
 * the recorded requests and boxes. Globals such as g_downloaded, g_clipboard and g_fileLoaded are
 * shared state that tests set and reset by hand. Tests of what outlives a run call Exit, then
 * ResetGlobals, then start a second EditorSession on the same profile.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <wx/filehistory.h>
#include <wx/strconv.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "database/edit_state.h"
#include "database/stb_database.h"
#include "platform/app_profile.h"
#include "platform/com_ports.h"
#include "tests/ui/ui_test_support.h"
#include "ui_logic/command_ids.h"
#include "ui_logic/config_file.h"
#include "ui/main_frame.h"
#include "ui_logic/path_names.h"
#include "ui_logic/ui_state.h"
#include "ui_logic/window_text.h"
#include "ui/wx_presenters.h"
#include "ui/zelmorix_doc.h"
#include "ui/zelmorix_view.h"
#include "ui_logic/channel_rows.h"

namespace {

using platform::IDCANCEL;
using platform::IDNO;
using platform::IDYES;
using ui_test::ReadBytes;
using ui_test::WriteDatabase;

// Builds a second database with one TV channel, so a TV count of 1 tells it apart from the small
// database, which gives 3 in these tests.
fixture::BlockBuilder SoloDatabase() {
  fixture::BlockBuilder b(0x20011005);
  b.add_sat({7, 70, "Solo Sat"});
  b.add_transponder({7, 0, 0, 1, 0, 0, 0, 12000, 27500});
  b.add_provider("Solo");
  b.add_tv({1, 0, 0, 0, 0, 0, 0, "Solo TV"});
  return b;
}

// Replaces the whole file. Binary mode keeps line ends exactly as given, so later byte comparisons
// through ReadText match. A failed write is not reported.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Takes the file's raw bytes, so comparisons see every line end and space the profile code must
// keep.
std::string ReadText(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Gives 0 when stat fails. Equal numbers before and after a call, together with equal contents,
// show that the call did not replace the file.
ino_t Inode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Each test gets a fresh fixture and three files in its own folder: one_ (the small database),
// two_ (the solo database) and bad_ (bytes that do not load). SetUp does not start the session.
// Each test calls f_.Start itself, with or without a path, so it can first write a config or
// profile.
class Document : public ::testing::Test {
 protected:
  void SetUp() override {
    one_ = WriteDatabase(f_.dir.file("one.qcf"), ui_test::SmallDatabase());
    two_ = WriteDatabase(f_.dir.file("two.qcf"), SoloDatabase());
    bad_ = f_.dir.file("bad.qcf");
    // The FailedOpen test later checks that these 40 bytes are unchanged after a save.
    fixture::write_file(bad_, std::vector<std::uint8_t>(40, 0x5A));
  }

  ZelmorixDoc* doc() { return f_.doc(); }
  // Index 0 is the newest entry. An index past the list's end gives an empty string, so a test can
  // compare against an entry that may not exist.
  std::string History(size_t i) {
    wxFileHistory* h = f_.session().history();
    return i < h->GetCount() ? PathFromWx(h->GetHistoryFile(i)) : std::string();
  }
  // tv starts at 0, so the count reads 0 if GetParam does not write it.
  std::uint32_t TvCount() {
    std::uint32_t tv = 0;
    g_database.GetParam(db::PAR_TV_COUNT, tv);
    return tv;
  }
  // An ASSERT inside a helper only ends the helper, so the calling test goes on after a failed
  // open.
  void OpenOne() {
    f_.dialogs.Choose(one_);
    ASSERT_TRUE(doc()->FileOpen());
  }
  // A database whose file cannot be written again: its folder is gone.
  void OpenUnsavable() {
    const std::string sub = f_.dir.file("gone");
    // The file is opened while its folder exists. The file and folder are then removed, so any
    // save to the kept path fails, and the expected error text names this folder.
    ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
    const std::string path = WriteDatabase(sub + "/lost.qcf", ui_test::SmallDatabase());
    f_.dialogs.Choose(path);
    ASSERT_TRUE(doc()->FileOpen());
    ::unlink(path.c_str());
    ::rmdir(sub.c_str());
  }

  // The settings of the program's next run: the same settings file and
  // profile, with the test's own presenters left in place.
  SessionSettings NextRunSettings() const {
    SessionSettings s;
    // The profile path matches the first run's, or the next run's recent list would start empty.
    s.document.config_path = f_.config_path;
    s.profile_path = f_.dir.file("profile.ini");
    s.install_presenters = false;
    return s;
  }

  ui_test::SessionFixture f_;
  std::string one_, two_, bad_;
};

// With no config file and no path, the title "Untitled" still yields the file name "Untitled.qcf"
// with the default extension, while the path stays empty. The config falls back to port 1 at
// 115200 baud.
TEST_F(Document, StartsUntitledWithoutReopening) {
  ASSERT_TRUE(f_.Start());
  EXPECT_EQ(doc()->title(), "Untitled");
  EXPECT_EQ(doc()->file_name(), "Untitled.qcf");
  EXPECT_EQ(doc()->ext(), "qcf");
  EXPECT_EQ(doc()->path(), "");
  EXPECT_EQ(g_fileLoaded, 0);
  EXPECT_EQ(g_downloaded, 0);
  EXPECT_EQ(f_.frame()->GetTitle().utf8_string(), "Untitled - Orvel Edit");
  EXPECT_TRUE(f_.messages.boxes.empty());
  EXPECT_EQ(g_config.port, 1);
  EXPECT_EQ(g_config.baud, 115200u);
}

// The encoded config is written before Start, so startup sees CFG_OPEN_LAST and loads one_. The
// port and baud set here come back through g_config, which shows the rest of the record was read
// too. After this reopen the frame title shows "one", where an interactive open (next tests) shows
// "one.qcf".
TEST_F(Document, ReopensTheLastDatabaseWhenConfigured) {
  editor_config c;
  c.port = 3;
  c.flags = CFG_OPEN_LAST;
  c.baud = 57600;
  // snprintf cuts the path to the field and always ends it with a zero, so a long temp path cannot
  // overrun last_file.
  std::snprintf(c.last_file, sizeof c.last_file, "%s", one_.c_str());
  const ConfigBytes bytes = EncodeConfig(c);
  fixture::write_file(f_.config_path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_TRUE(f_.Start());
  EXPECT_TRUE(f_.messages.boxes.empty());
  EXPECT_EQ(g_fileLoaded, 1);
  EXPECT_EQ(doc()->path(), one_);
  EXPECT_EQ(doc()->title(), "one");
  EXPECT_EQ(f_.frame()->GetTitle().utf8_string(), "one - Orvel Edit");
  EXPECT_EQ(TvCount(), 3u);
  EXPECT_EQ(g_config.port, 3);
  EXPECT_EQ(g_config.baud, 57600u);
}

// A last file that no longer exists gives exactly one box, and the session stays untitled with
// nothing loaded.
TEST_F(Document, ReopeningAMissingFileShowsItsBoxAndStartsUntitled) {
  editor_config c;
  c.flags = CFG_OPEN_LAST;
  std::snprintf(c.last_file, sizeof c.last_file, "%s", f_.dir.file("missing.qcf").c_str());
  const ConfigBytes bytes = EncodeConfig(c);
  fixture::write_file(f_.config_path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_TRUE(f_.Start());
  EXPECT_EQ(f_.messages.texts(), std::vector<std::string>{"Open last edited failed"});
  EXPECT_EQ(g_fileLoaded, 0);
  EXPECT_EQ(doc()->title(), "Untitled");
  EXPECT_EQ(f_.frame()->GetTitle().utf8_string(), "Untitled - Orvel Edit");
}

// A clipboard entry and g_downloaded = 1 are set before the open, so the test can see the open
// clear both.
TEST_F(Document, OpenTakesTheNamesFlagsAndRecentEntryAndEmptiesTheClipboard) {
  ASSERT_TRUE(f_.Start());
  g_clipboard.push_back(db::program_info{});
  g_downloaded = 1;
  OpenOne();
  // The first recorded request is the open's: not a save, the file must exist, and the name field
  // starts as the pattern.
  const platform::FileDialogRequest& r = f_.dialogs.requests.at(0);
  EXPECT_FALSE(r.save);
  EXPECT_TRUE(r.must_exist);
  EXPECT_EQ(r.initial_name, "*.qcf");
  EXPECT_EQ(r.filter, kDatabaseFilter);
  EXPECT_EQ(doc()->path(), one_);
  EXPECT_EQ(doc()->file_name(), "one.qcf");
  EXPECT_EQ(doc()->title(), "one");
  EXPECT_EQ(doc()->ext(), "qcf");
  EXPECT_EQ(g_fileLoaded, 1);
  EXPECT_EQ(g_downloaded, 0);
  EXPECT_FALSE(doc()->IsModified());
  EXPECT_TRUE(g_clipboard.empty());
  EXPECT_EQ(History(0), one_);
  EXPECT_EQ(f_.frame()->GetTitle().utf8_string(), "one.qcf - Orvel Edit");
}

// After bad_ fails to open, the names and title stay one_'s. one_ is then deleted and the document
// marked changed, so a successful save must recreate the file at the kept path. bad_'s unchanged
// bytes show the save did not go to the path that failed.
TEST_F(Document, FailedOpenLeavesNamesAndLaterSaveUsesThePreviousPath) {
  ASSERT_TRUE(f_.Start());
  OpenOne();
  f_.dialogs.Choose(bad_);
  EXPECT_FALSE(doc()->FileOpen());
  // The engine names the fault first, the document then says the open failed.
  ASSERT_FALSE(f_.messages.boxes.empty());
  EXPECT_EQ(f_.messages.boxes.back().text, "Error: Open failed");
  EXPECT_EQ(f_.messages.boxes.back().type, platform::MB_ICONEXCLAMATION);
  EXPECT_EQ(doc()->path(), one_);
  EXPECT_EQ(doc()->file_name(), "one.qcf");
  EXPECT_EQ(f_.frame()->GetTitle().utf8_string(), "one.qcf - Orvel Edit");
  ::unlink(one_.c_str());
  doc()->SetChanged(nullptr);
  EXPECT_TRUE(doc()->FileSave());
  EXPECT_TRUE(ui_test::FileExists(one_));
  EXPECT_EQ(ReadBytes(bad_), std::vector<std::uint8_t>(40, 0x5A));
  EXPECT_FALSE(doc()->IsModified());
}

// The table covers answers to the unsaved-changes question that FileOpen asks. dialog_shown says
// whether the open dialog is reached, and there the queued Cancel ends FileOpen with false. In the
// failed-save case, OpenUnsavable makes the save fail, so the open stops before its dialog and the
// database stays modified.
TEST_F(Document, OpenAsksAboutUnsavedChangesAndNeverReplacesAfterAFailedSave) {
  struct Case {
    const char* what;
    int answer;
    bool unsavable;
    bool dialog_shown;
    bool modified_after;
  };
  const Case cases[] = {
      {"cancel stops", IDCANCEL, false, false, true},
      {"no goes on", IDNO, false, true, true},
      {"yes saves, then goes on", IDYES, false, true, false},
      {"yes with a failed save stops", IDYES, true, false, true},
  };
  ASSERT_TRUE(f_.Start());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.unsavable) {
      OpenUnsavable();
    } else {
      OpenOne();
    }
    // SetChanged(nullptr) stands for an edit. It makes IsModified true, so FileOpen must ask.
    doc()->SetChanged(nullptr);
    // Boxes and requests left by the reopen above are cleared, so the counts below hold only what
    // this FileOpen caused.
    f_.messages.boxes.clear();
    f_.dialogs.requests.clear();
    f_.messages.Answer(c.answer);
    if (c.dialog_shown) f_.dialogs.Cancel();
    EXPECT_FALSE(doc()->FileOpen());
    ASSERT_GE(f_.messages.boxes.size(), 1u);
    EXPECT_EQ(f_.messages.boxes[0].text, doc()->file_name() + " not saved!\nSave it now?");
    EXPECT_EQ(f_.messages.boxes[0].type, platform::MB_YESNOCANCEL | platform::MB_ICONEXCLAMATION);
    EXPECT_EQ(f_.dialogs.requests.size(), c.dialog_shown ? 1u : 0u);
    EXPECT_EQ(doc()->IsModified(), c.modified_after);
    if (c.unsavable) {
      // The cause, and that nothing was written.
      EXPECT_EQ(f_.messages.boxes.back().text,
                "Error: Save failed!\nThe folder " + f_.dir.file("gone") +
                    " no longer exists (was a disk removed?).\n"
                    "No file was written. Reconnect the disk or use Save As to save elsewhere.");
    }
    // Clearing the flag keeps the next case's reopen from asking a question of its own.
    doc()->Modify(false);
  }
}

// Setting g_downloaded after an open makes FileSave act like Save As. It shows a save dialog,
// writes the chosen file, clears the flag and takes the new name, so the title becomes "fresh".
TEST_F(Document, SaveOfADownloadedDatabaseAsksForAName) {
  ASSERT_TRUE(f_.Start());
  OpenOne();
  g_downloaded = 1;  // a download after the open
  const std::string target = f_.dir.file("fresh.qcf");
  f_.dialogs.Choose(target);
  EXPECT_TRUE(doc()->FileSave());
  ASSERT_EQ(f_.dialogs.requests.size(), 2u);  // the open's, then the save's
  EXPECT_TRUE(f_.dialogs.requests[1].save);
  EXPECT_EQ(f_.dialogs.requests[1].default_ext, "*.qcf");
  EXPECT_TRUE(ui_test::FileExists(target));
  EXPECT_EQ(g_downloaded, 0);
  EXPECT_EQ(g_fileLoaded, 1);
  EXPECT_EQ(doc()->title(), "fresh");
  EXPECT_EQ(f_.frame()->GetTitle().utf8_string(), "fresh - Orvel Edit");
  EXPECT_EQ(History(0), target);
}

// Right after start nothing is loaded, so Save As refuses with a box before any dialog is shown.
TEST_F(Document, SaveAsWithNothingInMemoryShowsNoDialog) {
  ASSERT_TRUE(f_.Start());
  EXPECT_FALSE(doc()->FileSaveAs());
  EXPECT_EQ(f_.messages.texts(), std::vector<std::string>{"Nothing to save!"});
  EXPECT_TRUE(f_.dialogs.requests.empty());
}

// Two rounds run against the existing two_. Answering No leaves its bytes and the document's path
// as they were. Answering Yes overwrites it, which a separate load proves by finding the small
// database's 3 TV channels rather than the solo one's 1.
TEST_F(Document, SaveAsAsksBeforeReplacingAFile) {
  ASSERT_TRUE(f_.Start());
  OpenOne();
  const std::vector<std::uint8_t> before = ReadBytes(two_);
  f_.dialogs.Choose(two_);
  f_.messages.Answer(IDNO);
  EXPECT_FALSE(doc()->FileSaveAs());
  EXPECT_EQ(f_.messages.texts(), std::vector<std::string>{two_ + " already exists.\nDo you want to replace it?"});
  EXPECT_EQ(ReadBytes(two_), before);
  EXPECT_EQ(doc()->path(), one_);

  f_.dialogs.Choose(two_);
  f_.messages.Answer(IDYES);
  EXPECT_TRUE(doc()->FileSaveAs());
  CStbDatabase written;
  ASSERT_EQ(written.Load(two_), 0);
  std::uint32_t tv = 0;
  written.GetParam(db::PAR_TV_COUNT, tv);
  EXPECT_EQ(tv, 3u) << "the database in memory replaced the file";
  EXPECT_EQ(doc()->path(), two_);
  EXPECT_EQ(History(0), two_);
}

// The table drives SaveModified, the question before a close, and goes_on is its return value. Its
// text and box type differ from FileOpen's question. An unmodified document shows no box at all.
// In the last case Yes on a downloaded database leads to a save dialog, as at 395. Cancelling that
// dialog saves nothing and makes SaveModified return false.
TEST_F(Document, CloseQuestion) {
  struct Case {
    const char* what;
    bool modified;
    bool downloaded;
    bool unsavable;
    int answer;
    bool cancel_dialog;
    bool goes_on;
    bool modified_after;
  };
  const Case cases[] = {
      {"unmodified: no question", false, false, false, 0, false, true, false},
      {"no", true, false, false, IDNO, false, true, false},
      {"cancel", true, false, false, IDCANCEL, false, false, true},
      {"yes saves", true, false, false, IDYES, false, true, false},
      {"yes with a failed save stays", true, false, true, IDYES, false, false, true},
      {"yes on a download, dialog cancelled, stays", true, true, false, IDYES, true, false, true},
  };
  ASSERT_TRUE(f_.Start());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.unsavable) {
      OpenUnsavable();
    } else {
      OpenOne();
    }
    g_downloaded = c.downloaded ? 1 : 0;
    if (c.modified) doc()->SetChanged(nullptr);
    f_.messages.boxes.clear();
    // An answer of 0 means no box is expected, so none is queued.
    if (c.answer != 0) f_.messages.Answer(c.answer);
    if (c.cancel_dialog) f_.dialogs.Cancel();
    EXPECT_EQ(doc()->SaveModified(), c.goes_on);
    EXPECT_EQ(doc()->IsModified(), c.modified_after);
    if (c.modified) {
      ASSERT_FALSE(f_.messages.boxes.empty());
      EXPECT_EQ(f_.messages.boxes[0].text, "Save changes to: " + doc()->file_name());
      EXPECT_EQ(f_.messages.boxes[0].type, platform::MB_YESNOCANCEL);
    } else {
      EXPECT_TRUE(f_.messages.boxes.empty());
    }
    // Both flags are reset, so the next case's OpenOne asks nothing and sees no download.
    doc()->Modify(false);
    g_downloaded = 0;
  }
}

// The test makes three drops. First, with the database modified, Cancel keeps it. Second, three
// names are dropped with No, and two_, the first name, is what gets loaded. Unlike FileOpen, this
// drop leaves the title "one" and keeps the clipboard entry. Third, dropping bad_ gives the open
// error, and the path stays two_.
TEST_F(Document, DroppedFileAsksLikeOpenAndTakesItsPathWhole) {
  ASSERT_TRUE(f_.Start());
  OpenOne();
  doc()->SetChanged(nullptr);
  f_.messages.Answer(IDCANCEL);
  f_.frame()->OnDropFiles({two_});
  EXPECT_EQ(TvCount(), 3u) << "cancel keeps the modified database";
  EXPECT_TRUE(doc()->IsModified());

  g_clipboard.push_back(db::program_info{});
  f_.messages.Answer(IDNO);
  f_.frame()->OnDropFiles({two_, one_, bad_});
  EXPECT_EQ(TvCount(), 1u);
  EXPECT_FALSE(doc()->IsModified());
  EXPECT_EQ(doc()->path(), two_);
  EXPECT_EQ(doc()->file_name(), "two.qcf");
  EXPECT_EQ(doc()->title(), "one") << "a drop leaves the title as it was";
  EXPECT_EQ(History(0), two_);
  EXPECT_EQ(g_clipboard.size(), 1u) << "a drop keeps the clipboard";
  EXPECT_EQ(f_.frame()->GetTitle().utf8_string(), "two.qcf - Orvel Edit");

  f_.messages.boxes.clear();
  f_.frame()->OnDropFiles({bad_});
  ASSERT_FALSE(f_.messages.boxes.empty());
  EXPECT_EQ(f_.messages.boxes.back().text, "Error: Open failed");
  EXPECT_EQ(doc()->path(), two_);
  g_clipboard.clear();
}

TEST_F(Document, DroppedNamesThatAreNotLocalFilesAreRefused) {
  const std::string dir = f_.dir.path();
  const std::string with_blank = WriteDatabase(f_.dir.file("my list.qcf"), SoloDatabase());
  const std::string long_name = f_.dir.file(std::string(240, 'n') + ".qcf");
  WriteDatabase(long_name, SoloDatabase());
  struct Case {
    std::string dropped;
    std::string local;
  };
  const Case cases[] = {
      {with_blank, with_blank},
      {"file://" + dir + "/my%20list.qcf", with_blank},
      {long_name, long_name},  // longer than 256 bytes with its folder: used whole
      {"sftp://host" + with_blank, ""},
      {"relative.qcf", ""},
      {dir, ""},
      {f_.dir.file("missing.qcf"), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LocalDroppedPath(c.dropped), c.local) << c.dropped;
}

// The session starts with one_. Dropping a folder or a remote name then shows exactly one
// exclamation box, as a bad file does, and the path stays one_.
TEST_F(Document, ADroppedFolderOrRemoteNameIsAFailedOpen) {
  ASSERT_TRUE(f_.Start(one_));
  for (const std::string& dropped : {f_.dir.path(), std::string("sftp://host/db.qcf")}) {
    f_.messages.boxes.clear();
    f_.frame()->OnDropFiles({dropped});
    ASSERT_EQ(f_.messages.texts(), std::vector<std::string>{"Error: Open failed"}) << dropped;
    EXPECT_EQ(f_.messages.boxes[0].type, platform::MB_ICONEXCLAMATION);
    EXPECT_EQ(doc()->path(), one_);
  }
}

// After two_ and then one_ are opened, entry 1 is two_, and the command ID_FILE_MRU_FIRST + 1
// opens that entry. The "Save changes to:" box shows this road uses SaveModified's question, not
// FileOpen's. After the load two_ moves to entry 0, and the clipboard keeps its entry.
TEST_F(Document, RecentFileOpenAsksAndKeepsTheClipboard) {
  ASSERT_TRUE(f_.Start());
  f_.dialogs.Choose(two_);
  ASSERT_TRUE(doc()->FileOpen());
  OpenOne();
  ASSERT_EQ(History(1), two_);
  doc()->SetChanged(nullptr);
  g_clipboard.push_back(db::program_info{});
  f_.messages.Answer(IDNO);
  wxCommandEvent open(wxEVT_MENU, ID_FILE_MRU_FIRST + 1);
  f_.frame()->ProcessWindowEvent(open);
  EXPECT_EQ(f_.messages.texts(), std::vector<std::string>{"Save changes to: one.qcf"});
  EXPECT_EQ(TvCount(), 1u);
  EXPECT_EQ(doc()->path(), two_);
  EXPECT_EQ(History(0), two_);
  EXPECT_EQ(g_clipboard.size(), 1u);
  EXPECT_EQ(f_.frame()->GetTitle().utf8_string(), "two.qcf - Orvel Edit");

  // An entry whose file is gone leaves the list when it fails to load.
  ::unlink(one_.c_str());
  // one_, now entry 1, has been deleted. Opening it fails and removes it from the list, leaving
  // one entry.
  f_.messages.boxes.clear();
  wxCommandEvent gone(wxEVT_MENU, ID_FILE_MRU_FIRST + 1);
  f_.frame()->ProcessWindowEvent(gone);
  EXPECT_EQ(f_.messages.texts(), std::vector<std::string>{"Error: Open failed"});
  EXPECT_EQ(f_.session().history()->GetCount(), 1u);
  g_clipboard.clear();
}

// Five opens go into a list that keeps four, newest first, so paths[0] drops out and paths[1]
// becomes the last entry. Exit writes the list to the profile. ResetGlobals then clears the
// globals, so the second session can only get its list from the file.
TEST_F(Document, RecentFileListKeepsFourEntriesAcrossRuns) {
  ASSERT_TRUE(f_.Start());
  std::vector<std::string> paths;
  for (int i = 0; i < 5; ++i) {
    paths.push_back(WriteDatabase(f_.dir.file("r" + std::to_string(i) + ".qcf"), SoloDatabase()));
    f_.dialogs.Choose(paths.back());
    ASSERT_TRUE(doc()->FileOpen());
  }
  ASSERT_EQ(f_.session().history()->GetCount(), 4u);
  EXPECT_EQ(History(0), paths[4]);
  EXPECT_EQ(History(3), paths[1]);
  f_.session().Exit();

  // The next run reads the list back from the profile.
  ui_test::ResetGlobals();
  EditorSession next(NextRunSettings());
  ASSERT_TRUE(next.Start({"kvx7300edit"}));
  ASSERT_EQ(next.history()->GetCount(), 4u);
  EXPECT_EQ(PathFromWx(next.history()->GetHistoryFile(0)), paths[4]);
  next.Exit();
}

// The profile as a user edits it in a text editor while the program runs:
// every read takes the file as it stands, every write of the program changes
// its own key alone, and the exit writes the recent-file list's keys alone.
TEST_F(Document, TheProfileIsReadAsItStandsAndWrittenKeyByKey) {
  ::unsetenv("KVX7300EDIT_COM1");
  ::unsetenv("KVX7300EDIT_COM2");
  ::unsetenv("KVX7300EDIT_COM3");
  // The profile is written before Start, with a comment line, one port and one recent entry. Start
  // must read that entry.
  const std::string profile = f_.dir.file("profile.ini");
  WriteText(profile, "; my adapters\n[Ports]\nCOM1=/dev/ttyS0\n[Recent File List]\nfile1=" + one_ + "\n");
  ASSERT_TRUE(f_.Start());
  ASSERT_EQ(History(0), one_);

  // This stands for a hand edit: a changed port, an added port, the section and key read through
  // kSoftwareSection and kSoftwareKey, and a section with blanks around "=" that must survive
  // every write byte for byte.
  const std::string edited = "; my adapters\n[Ports]\nCOM1=/dev/ttyUSB0\nCOM2=/dev/serial/by-id/usb-A1-port0\n"
                             "[Recent File List]\nfile1=" + one_ + "\n"
                             "[Binary_File_Section]\nItem_1=/images/hand.bin\n[Mine]\n  spaced = kept as is\n";
  WriteText(profile, edited);
  // There is no restart between the edit and these reads, so each read must take the file anew.
  EXPECT_EQ(platform::ResolveComPort(1), "/dev/ttyUSB0");
  EXPECT_EQ(platform::ResolveComPort(2), "/dev/serial/by-id/usb-A1-port0");
  EXPECT_EQ(platform::GetProfileString(platform::kSoftwareSection, platform::kSoftwareKey), "/images/hand.bin");

  // The value the file holds already: the file is left alone.
  const ino_t inode = Inode(profile);
  platform::SetProfileString(platform::kSoftwareSection, platform::kSoftwareKey, "/images/hand.bin");
  EXPECT_EQ(Inode(profile), inode);
  EXPECT_EQ(ReadText(profile), edited);

  // A new value: that line changes, and no other.
  platform::SetProfileString(platform::kSoftwareSection, platform::kSoftwareKey, "/images/new.bin");
  std::string expected = edited;
  // 16 is the length of "/images/hand.bin", so exactly the old value is swapped for the new one.
  expected.replace(expected.find("/images/hand.bin"), 16, "/images/new.bin");
  EXPECT_EQ(ReadText(profile), expected);

  // One more edit by hand, a recent-file change and the exit.
  expected.replace(expected.find("[Recent File List]"), 0, "COM3=/dev/ttyACM0\n");
  WriteText(profile, expected);
  EXPECT_EQ(platform::ResolveComPort(3), "/dev/ttyACM0");
  f_.dialogs.Choose(two_);
  ASSERT_TRUE(doc()->FileOpen());
  f_.session().Exit();
  // 6 is the length of "file1=". Exit rewrites all four fileN keys, empty ones included, newest
  // first: two_, then one_, then two empty values.
  expected.replace(expected.find("file1=" + one_), 6 + one_.size(),
                   "file1=" + two_ + "\nfile2=" + one_ + "\nfile3=\nfile4=");
  EXPECT_EQ(ReadText(profile), expected);
}

// A recent entry is the file's bytes, whatever they are and whatever the
// locale: a Latin-1 byte that is no UTF-8, UTF-8 letters, and a character of
// U+100000's private plane written as UTF-8 in the name itself. The first
// run has wx's file names in Latin-1, as a de_DE.ISO-8859-1 locale gives
// them, the second in this test's own encoding. The profile is UTF-8 text.
TEST_F(Document, RecentEntriesKeepTheirBytesAcrossRunsAndLocales) {
  // wxConvFileName is a global pointer. The first run sees file names through the Latin-1
  // converter set here, and the saved converter is put back at 663 before the second run.
  wxMBConv* const own = wxConvFileName;
  wxCSConv latin1(wxFONTENCODING_ISO8859_1);
  wxConvFileName = &latin1;
  ASSERT_TRUE(f_.Start());
  const std::vector<std::string> names = {"M\xFC" "ller.qcf", "\xC5\xA0port \xC3\xA4\xC3\xB6\xC3\xBC.qcf",
                                          "p\xF4\x80\x83\xBC.qcf"};
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    paths.push_back(WriteDatabase(f_.dir.file(name), SoloDatabase()));
    f_.dialogs.Choose(paths.back());
    EXPECT_TRUE(doc()->FileOpen()) << name;
  }
  f_.session().Exit();
  wxConvFileName = own;
  const std::vector<std::uint8_t> profile = ReadBytes(f_.dir.file("profile.ini"));
  const std::string text(profile.begin(), profile.end());
  // Equality with ValidWindowText's result is taken to mean every byte of the profile is UTF-8
  // text, even though the first run saw one name in Latin-1.
  EXPECT_EQ(ValidWindowText(text), text) << "the profile is UTF-8 text";

  ui_test::ResetGlobals();
  EditorSession next(NextRunSettings());
  ASSERT_TRUE(next.Start({"kvx7300edit"}));
  ASSERT_EQ(next.history()->GetCount(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Entries come back newest first, so entry i is the path opened at names.size() - 1 - i: entry
    // 0 is the third name and entry 2 the Latin-1 one.
    EXPECT_EQ(PathFromWx(next.history()->GetHistoryFile(i)), paths[names.size() - 1 - i]);
  }
  // The oldest entry, the Latin-1 name, opens again.
  EXPECT_TRUE(next.document()->OpenDocumentFile(PathFromWx(next.history()->GetHistoryFile(2)), false));
  EXPECT_EQ(next.document()->path(), paths[0]);
  next.Exit();
}

// The first call, before any load, gives the no-database box. The second, after OpenOne, gives a
// box whose text must start with the version line, which rfind at position 0 tests as a prefix.
TEST_F(Document, AboutDatabaseNeedsADatabase) {
  ASSERT_TRUE(f_.Start());
  doc()->AboutDatabase();
  OpenOne();
  doc()->AboutDatabase();
  ASSERT_EQ(f_.messages.boxes.size(), 2u);
  EXPECT_EQ(f_.messages.boxes[0].text, "No database loaded/opened");
  EXPECT_EQ(f_.messages.boxes[1].text.rfind("Database version: 2001100A", 0), 0u);
}

// SplitPathName takes the extension after the last dot of the file name and the title before its
// first dot, so "my.list.qcf" gives "qcf" and "my". A dot in a folder name does not count. A name
// without a dot gives an empty extension and a title equal to the file name, and blanks are kept.
TEST(PathNames, SplitsExtensionFileNameAndTitle) {
  struct Case {
    std::string path, ext, file_name, title;
  };
  const Case cases[] = {
      {"/db/my.list.qcf", "qcf", "my.list.qcf", "my"},
      {"/db/plain", "", "plain", "plain"},
      {"/home/u/.config/db", "", "db", "db"},
      {"name.qcf", "qcf", "name.qcf", "name"},
      {"/a b/c d.qcf", "qcf", "c d.qcf", "c d"},
  };
  for (const Case& c : cases) {
    const PathNames n = SplitPathName(c.path);
    EXPECT_EQ(n.ext, c.ext) << c.path;
    EXPECT_EQ(n.file_name, c.file_name) << c.path;
    EXPECT_EQ(n.title, c.title) << c.path;
  }
}

}  // namespace

namespace {

// Runs in folder for the rest of the scope.
class InFolder {
 public:
  // The constructor stores the current folder before changing into folder, and the destructor
  // changes back so later tests run where they started. If getcwd fails, old_ stays empty and the
  // destructor leaves the folder as it is.
  explicit InFolder(const std::string& folder) {
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer) != nullptr) old_ = buffer;
    EXPECT_EQ(::chdir(folder.c_str()), 0);
  }
  ~InFolder() {
    if (!old_.empty()) {
      EXPECT_EQ(::chdir(old_.c_str()), 0);
    }
  }

 private:
  std::string old_;
};

TEST_F(Document, ARelativeCommandLinePathIsKeptAbsolute) {
  InFolder here(f_.dir.path());
  ASSERT_TRUE(f_.Start("./one.qcf"));
  EXPECT_EQ(History(0), one_);
  EXPECT_EQ(std::string(g_config.last_file), one_);
  EXPECT_EQ(doc()->path(), one_);
  EXPECT_EQ(f_.frame()->GetTitle().utf8_string(), "one.qcf - Orvel Edit");
}

// The file name is written as UTF-8 bytes and the title shows those bytes unchanged.
TEST_F(Document, TheTitleShowsAFileNameAsTheFileSystemHasIt) {
  const std::string accented = WriteDatabase(f_.dir.file("T\xC3\xA9l\xC3\xA9.qcf"), ui_test::SmallDatabase());
  ASSERT_TRUE(f_.Start(accented));
  EXPECT_EQ(f_.frame()->GetTitle().utf8_string(), "T\xC3\xA9l\xC3\xA9.qcf - Orvel Edit");
  // The database's own names keep their 8-bit reading.
  EXPECT_EQ(f_.frame()->GetRightPane()->ItemText(0, COL_NAME), "Channel One");
}

// The first open, cancelled, has an empty initial folder. After sub/there.qcf is opened, the
// cancelled Save As and the text export sent as ID_CONVERT_TO_TEXT both start in sub. Requests 0
// and 1 are the two opens.
TEST_F(Document, FileDialogsStartInTheFolderOfTheDatabase) {
  ASSERT_TRUE(f_.Start());
  // Nothing in memory and nothing chosen yet: the usual folder.
  f_.dialogs.Cancel();
  doc()->FileOpen();
  ASSERT_EQ(f_.dialogs.requests.size(), 1u);
  EXPECT_EQ(f_.dialogs.requests[0].initial_dir, "");

  const std::string sub = f_.dir.file("sub");
  ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
  const std::string there = WriteDatabase(sub + "/there.qcf", SoloDatabase());
  f_.dialogs.Choose(there);
  ASSERT_TRUE(doc()->FileOpen());
  f_.dialogs.Cancel();
  doc()->FileSaveAs();
  f_.dialogs.Cancel();
  wxCommandEvent convert(wxEVT_MENU, ID_CONVERT_TO_TEXT);
  f_.frame()->ProcessWindowEvent(convert);
  ASSERT_EQ(f_.dialogs.requests.size(), 4u);
  EXPECT_EQ(f_.dialogs.requests[2].initial_dir, sub) << "Save As";
  EXPECT_EQ(f_.dialogs.requests[3].initial_dir, sub) << "the text export";
}

}  // namespace
