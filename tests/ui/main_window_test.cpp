/*
 * Starts the program's real main window through a session fixture and checks what a user first
 * sees and what closing leaves behind. The first test walks one started window through its title,
 * recent-file entry, tree, list rows, status panes, menus and toolbar, then closes it and reads
 * the settings file it wrote. The others cover a start with no database, a command-line database
 * that cannot be opened, and a save question answered with cancel. Each test builds its own
 * fixture, so no window or settings file carries over from one test to the next.
 */
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <string>
#include <vector>

#include "database/edit_state.h"
#include "tests/ui/ui_test_support.h"
#include "ui_logic/command_ids.h"
#include "ui_logic/config_file.h"
#include "ui/left_view.h"
#include "ui/main_frame.h"
#include "ui_logic/ui_state.h"
#include "ui/wx_presenters.h"
#include "ui/zelmorix_view.h"

namespace {

// The real main window, started as the program starts it, with a fixture
// database on its command line.
TEST(MainWindow, StartsOnTheCommandLinesDatabase) {
  ui_test::SessionFixture f;
  const std::string path = ui_test::WriteDatabase(f.dir.file("fixture db.qcf"), ui_test::SmallDatabase());
  // Passing the path to Start opens it the way a database named on the program's command line is
  // opened.
  ASSERT_TRUE(f.Start(path));
  MainFrame* frame = f.frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsShown());
  EXPECT_TRUE(f.messages.boxes.empty());
  EXPECT_EQ(frame->GetTitle().utf8_string(), "fixture db.qcf - Orvel Edit");
  // The opened file becomes the first recent-file entry, so the File menu's first item below is
  // labelled "1 " followed by the same path.
  EXPECT_EQ(PathFromWx(f.session().history()->GetHistoryFile(0)), path);
  EXPECT_EQ(g_fileLoaded, 1);

  // The tree with its three roots and the satellites' transponders.
  LeftView* tree = frame->left_view();
  EXPECT_TRUE(tree->FindChild(tree->FindRoot("Favs"), "Fav 9").IsOk());
  EXPECT_TRUE(tree->FindChild(tree->FindRoot("Providers"), "Sued").IsOk());
  EXPECT_TRUE(tree->FindChild(tree->FindChild(tree->FindRoot("Satellites"), "Hot Bird"), "10992").IsOk());
  EXPECT_EQ(tree->tree()->GetSelection(), tree->FindRoot("Satellites"));

  // The list of the whole program table.
  ZelmorixView* list = frame->GetRightPane();
  ASSERT_EQ(list->list()->GetItemCount(), 5);
  EXPECT_EQ(list->ItemText(0, COL_NAME), "Channel One");
  EXPECT_EQ(list->ItemText(4, COL_CH_NO), "0005");
  EXPECT_EQ(list->ItemText(4, COL_SATELLITE), "Hot Bird");

  // The status panes after the first idle time.
  wxIdleEvent idle;
  // Sending the idle event straight to the frame runs its idle handling now, without waiting for
  // the application's event loop.
  frame->ProcessWindowEvent(idle);
  wxStatusBar* bar = frame->GetStatusBar();
  EXPECT_EQ(bar->GetStatusText(PANE_MESSAGE).utf8_string(), "Ready");
  EXPECT_EQ(bar->GetStatusText(PANE_COUNT).utf8_string(), "TV:3, Radio:2");
  EXPECT_EQ(bar->GetStatusText(PANE_OVR).utf8_string(), "");

  // Menus, toolbar and the first recent file.
  wxMenuBar* menus = frame->GetMenuBar();
  ASSERT_EQ(menus->GetMenuCount(), 5u);
  EXPECT_EQ(menus->GetMenuLabelText(3), "Settings");
  EXPECT_EQ(menus->FindItem(ID_FILE_MRU_FIRST)->GetItemLabelText().utf8_string(), "1 " + path);
  wxToolBar* tools = frame->GetToolBar();
  EXPECT_EQ(tools->GetToolShortHelp(ID_CONVERT_TO_TEXT), "Converts to text file");
  EXPECT_EQ(tools->GetToolLongHelp(ID_TV), "Show TV programs only.");
  // The tools' enabled and checked states are read only after this update pass has set them from
  // the current document.
  frame->UpdateCommandUI();
  EXPECT_FALSE(tools->GetToolEnabled(ID_UPLOAD)) << "nothing carries out an upload yet";
  EXPECT_FALSE(tools->GetToolEnabled(ID_EDIT_CUT));
  EXPECT_TRUE(tools->GetToolState(ID_TV_RADIO));
  EXPECT_FALSE(tools->GetToolState(ID_RADIO));

  // Closing writes the settings file and keeps the recent-file list.
  g_config.flags |= CFG_OPEN_LAST;
  EXPECT_TRUE(frame->Close());
  // A closed frame is not deleted at once, so frame() stays non-null until idle processing has
  // run.
  wxTheApp->ProcessIdle();  // deletes the closed window
  EXPECT_EQ(f.session().frame(), nullptr);
  const std::vector<std::uint8_t> cfg = ui_test::ReadBytes(f.config_path);
  // The file is a fixed 264 bytes; the low bit of byte 1 is expected set, and from byte 8 the last
  // file's path reads as a NUL-terminated string.
  ASSERT_EQ(cfg.size(), 264u);
  EXPECT_EQ(cfg[1] & 1, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cfg.data() + 8)), path);
  EXPECT_TRUE(g_selItemName.empty());
}

TEST(MainWindow, StartsEmptyWithoutADatabase) {
  ui_test::SessionFixture f;
  ASSERT_TRUE(f.Start());
  EXPECT_EQ(f.frame()->GetTitle().utf8_string(), "Untitled - Orvel Edit");
  EXPECT_EQ(f.frame()->GetRightPane()->list()->GetItemCount(), 0);
  EXPECT_EQ(f.frame()->CountPaneText(), "File not loaded!");
  // Without this pass the recent-file item would not yet show its disabled state.
  f.frame()->UpdateCommandUI();
  wxMenuItem* recent = f.frame()->GetMenuBar()->FindItem(ID_FILE_MRU_FIRST);
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(recent->GetItemLabelText(), "Recent File");
  EXPECT_FALSE(recent->IsEnabled()) << "an empty recent-file list";
}

TEST(MainWindow, ACommandLineDatabaseThatFailsEndsTheStart) {
  ui_test::SessionFixture f;
  const std::string bad = f.dir.file("bad.qcf");
  // Ten bytes of value 1 do not form a loadable database, so the open fails.
  fixture::write_file(bad, std::vector<std::uint8_t>(10, 1));
  EXPECT_FALSE(f.Start(bad));
  ASSERT_FALSE(f.messages.boxes.empty());
  EXPECT_EQ(f.messages.boxes.back().text, "Error: Open failed");
  EXPECT_EQ(f.session().frame(), nullptr);
  // The start failed, yet a settings file of the usual size was still written.
  EXPECT_EQ(ui_test::ReadBytes(f.config_path).size(), 264u) << "the frame still wrote the settings";
}

TEST(MainWindow, CloseQuestionCancelledKeepsTheWindow) {
  ui_test::SessionFixture f;
  const std::string path = ui_test::WriteDatabase(f.dir.file("keep.qcf"), ui_test::SmallDatabase());
  ASSERT_TRUE(f.Start(path));
  // Marking the document changed is what makes Close ask whether to save.
  f.doc()->SetChanged(nullptr);
  // The recorder gives cancel as the answer to the next message box, so Close returns false.
  f.messages.Answer(platform::IDCANCEL);
  EXPECT_FALSE(f.frame()->Close());
  wxTheApp->ProcessIdle();  // deletes the closed window
  ASSERT_NE(f.session().frame(), nullptr);
  EXPECT_EQ(f.messages.texts(), std::vector<std::string>{"Save changes to: keep.qcf"});
  // Clearing the modified flag lets the window that was kept close later without asking the same
  // question again.
  f.doc()->Modify(false);
}

}  // namespace
