/*
 * Checks how commands reach their handlers in the main window and what some of them do. Covered
 * are the enablers that follow g_fileLoaded and g_downloaded, the order active view, document,
 * frame, then application, the document's own Open, the status panes, the text export and the
 * options dialog. Each Routing test starts a SessionFixture and sends wxUpdateUIEvent or
 * wxEVT_MENU events straight to the frame, with no user input. Messages and file dialogs go to the
 * fixture's scripted presenters, which record each request and give prepared answers. Two
 * presenter helpers are tested without a window.
 */
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/docview.h>

#include <string>
#include <vector>

#include "database/edit_state.h"
#include "database/editor_config.h"
#include "tests/ui/ui_test_support.h"
#include "ui_logic/command_ids.h"
#include "ui/left_view.h"
#include "ui/main_frame.h"
#include "ui_logic/ui_state.h"
#include "ui/zelmorix_doc.h"
#include "ui/wx_presenters.h"
#include "ui/zelmorix_view.h"

namespace {

// Where the application's test handlers record their calls; they stay bound
// to the one application object, so they write only while a test listens.
std::vector<std::string>* g_appCalls = nullptr;

class Routing : public ::testing::Test {
 protected:
  // Runs an update-UI event through the frame's normal handling and returns its decision. The
  // expectation fails when no handler called Enable at all, because GetSetEnabled then stays
  // false, so an unhandled command is not mistaken for a disabled one.
  bool Enabled(int id) {
    wxUpdateUIEvent update(id);
    f_.frame()->ProcessWindowEvent(update);
    EXPECT_TRUE(update.GetSetEnabled()) << "every command gets a decision: " << id;
    return update.GetEnabled();
  }
  // Sends a menu command through the same ProcessWindowEvent route that menus and the toolbar use.
  void Command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    f_.frame()->ProcessWindowEvent(event);
  }
  // The document manager's active view is the one the frame's routing offers commands to first.
  void Activate(wxView* view) { f_.session().manager()->ActivateView(view); }

  ui_test::SessionFixture f_;
};

TEST_F(Routing, EnablersFollowTheDatabaseInMemory) {
  ASSERT_TRUE(f_.Start());
  struct Case {
    int id;
    bool without, with;
  };
  const Case cases[] = {
      {ID_FILE_SAVE, false, true},       {ID_CONVERT_TO_TEXT, false, true},
      {ID_ABOUT_DATABASE, false, true},  {ID_UPLOAD, false, true},
      {ID_FILE_OPEN, true, true},        {ID_FILE_SAVE_AS, true, true},
      {ID_OPTIONS, true, true},          {ID_TV, true, true},
      {ID_DOWNLOAD, true, true},         {ID_PORT, true, true},
      {ID_LOAD_SOFTWARE, true, true},
      // Nobody handles these yet: shown disabled whatever the state.
      {ID_EDIT_CUT, false, false},       {ID_EDIT_COPY, false, false},
      {ID_EDIT_PASTE, false, false},     {ID_EDIT_DELETE, false, false},
      {ID_EDIT_UNDO, false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Enabled(c.id), c.without) << c.id;
  // Either flag alone counts as a database in memory: the pass with only g_downloaded set expects
  // the same results as g_fileLoaded.
  g_fileLoaded = 1;
  for (const Case& c : cases) EXPECT_EQ(Enabled(c.id), c.with) << c.id;
  g_fileLoaded = 0;
  g_downloaded = 1;
  for (const Case& c : cases) EXPECT_EQ(Enabled(c.id), c.with) << c.id;
}

TEST_F(Routing, TheActiveViewComesFirstThenDocumentFrameAndApplication) {
  ASSERT_TRUE(f_.Start());
  std::vector<std::string> calls;
  ZelmorixView* list = f_.frame()->GetRightPane();
  // A handler on the list view for a command that the frame handles too.
  list->Bind(wxEVT_MENU, [&](wxCommandEvent&) { calls.push_back("list"); }, ID_TV);
  // A handler on the frame for a command of the document.
  f_.frame()->Bind(wxEVT_MENU, [&](wxCommandEvent&) { calls.push_back("frame"); }, ID_ABOUT_DATABASE);
  // Handlers on the application: one for a command of the frame, one for a
  // command nobody else handles.
  constexpr int kAppOnly = ID_EDIT_UNDO;
  // The handlers bound to wxTheApp below outlive this test, so the pointer is reset to null at its
  // end.
  g_appCalls = &calls;
  auto app = [](const char* who) {
    return [who](wxCommandEvent&) {
      if (g_appCalls != nullptr) g_appCalls->push_back(who);
    };
  };
  wxTheApp->Bind(wxEVT_MENU, app("app"), ID_TV_RADIO);
  wxTheApp->Bind(wxEVT_MENU, app("app only"), kAppOnly);

  Activate(list);
  Command(ID_TV);
  // The list's handler does not pass the event on, so the frame's ID_TV handler never runs and the
  // TV/Radio mode stays; only the low three bits are compared.
  EXPECT_EQ(g_viewFilter & 0x7u, VF_TV_RADIO) << "the view took the command before the frame";
  Activate(f_.frame()->left_view());
  Command(ID_TV);
  EXPECT_EQ(g_viewFilter & 0x7u, VF_TV) << "with the tree active the frame gets it";

  // The document answers with its message, and the frame's own handler bound above never records
  // "frame", as the final list of calls shows.
  Command(ID_ABOUT_DATABASE);
  EXPECT_EQ(f_.messages.texts(), std::vector<std::string>{"No database loaded/opened"});
  Command(ID_TV_RADIO);
  EXPECT_EQ(g_viewFilter & 0x7u, VF_TV_RADIO);
  Command(kAppOnly);
  // "app" is absent because the frame handles ID_TV_RADIO itself, while "app only" shows that a
  // command nobody else handles still reaches the application.
  EXPECT_EQ(calls, (std::vector<std::string>{"list", "app only"}));
  g_appCalls = nullptr;
}

TEST_F(Routing, DocumentManagerKeepsOutOfTheFileCommands) {
  ASSERT_TRUE(f_.Start());
  // The document's Open runs (its file dialog), not the manager's.
  f_.dialogs.Cancel();
  Command(ID_FILE_OPEN);
  ASSERT_EQ(f_.dialogs.requests.size(), 1u);
  EXPECT_EQ(f_.dialogs.requests[0].filter, kDatabaseFilter);
}

TEST_F(Routing, StatusPanesShowCountsAndTheModifiedMark) {
  ASSERT_TRUE(f_.Start());
  wxStatusBar* bar = f_.frame()->GetStatusBar();
  ASSERT_EQ(bar->GetFieldsCount(), PANE_TOTAL);
  // The panes are refreshed by hand here rather than by idle events.
  f_.frame()->UpdateStatusPanes();
  EXPECT_EQ(bar->GetStatusText(PANE_COUNT).utf8_string(), "File not loaded!");
  EXPECT_EQ(bar->GetStatusText(PANE_OVR).utf8_string(), "");

  const std::string path = ui_test::WriteDatabase(f_.dir.file("s.qcf"), ui_test::SmallDatabase());
  f_.dialogs.Choose(path);
  ASSERT_TRUE(f_.doc()->FileOpen());
  // After SetChanged the document counts as modified, which shows as "OVR"; a later save clears
  // it.
  f_.doc()->SetChanged(nullptr);
  f_.frame()->UpdateStatusPanes();
  EXPECT_EQ(bar->GetStatusText(PANE_COUNT).utf8_string(), "TV:3, Radio:2");
  EXPECT_EQ(bar->GetStatusText(PANE_OVR).utf8_string(), "OVR");
  ASSERT_TRUE(f_.doc()->FileSave());
  f_.frame()->UpdateStatusPanes();
  EXPECT_EQ(bar->GetStatusText(PANE_OVR).utf8_string(), "") << "a save clears the mark";
}

TEST_F(Routing, ExportAsksForAFileRefusesOverwritesAndReportsFailures) {
  const std::string db = ui_test::WriteDatabase(f_.dir.file("e.qcf"), ui_test::SmallDatabase());
  ASSERT_TRUE(f_.Start(db));
  const std::string out = f_.dir.file("list.txt");
  f_.dialogs.Choose(out);
  Command(ID_CONVERT_TO_TEXT);
  ASSERT_EQ(f_.dialogs.requests.size(), 1u);
  EXPECT_EQ(f_.dialogs.requests[0].title, "Save visible channels as text");
  // The suggested name takes the database's base name e.qcf and gives it .txt.
  EXPECT_EQ(f_.dialogs.requests[0].initial_name, "e.txt");
  const std::vector<std::uint8_t> first = ui_test::ReadBytes(out);
  const std::string text(first.begin(), first.end());
  EXPECT_EQ(text.rfind("Contents of all channels in database, extracted from e.qcf file. [TV/RADIO DISPLAY MODE]\r\n", 0), 0u);
  // Every CRLF contributes one '\n', so the count is the file's number of lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4 + 5);

  // An existing file is replaced only after a Yes.
  f_.dialogs.Choose(out);
  f_.messages.Answer(platform::IDNO);
  // TV-only mode changes the visible channels an export would write, so identical bytes prove the
  // No left the file untouched.
  wxCommandEvent tv(wxEVT_MENU, ID_TV);
  f_.frame()->ProcessWindowEvent(tv);
  f_.frame()->UpdateCommandUI();
  Command(ID_CONVERT_TO_TEXT);
  EXPECT_EQ(f_.messages.texts(), std::vector<std::string>{out + " already exists.\nDo you want to replace it?"});
  EXPECT_EQ(ui_test::ReadBytes(out), first);

  // A file that cannot be written is reported.
  f_.messages.boxes.clear();
  // A path inside a folder that does not exist makes the write fail.
  f_.dialogs.Choose(f_.dir.file("no-folder/list.txt"));
  Command(ID_CONVERT_TO_TEXT);
  ASSERT_EQ(f_.messages.boxes.size(), 1u);
  EXPECT_EQ(f_.messages.boxes[0].text, "Error: Cannot write " + f_.dir.file("no-folder/list.txt") +
                                           "\nThe folder " + f_.dir.file("no-folder") +
                                           " no longer exists (was a disk removed?).\n"
                                           "No file was written. Reconnect the disk or export to another folder.");
  EXPECT_EQ(f_.messages.boxes[0].type, platform::MB_ICONEXCLAMATION);
}

TEST_F(Routing, OptionsStoreTheReopeningChoiceOnlyOnOkAndTheExitWritesIt) {
  ASSERT_TRUE(f_.Start());
  int shown = 0;
  // Ticks "Open last edited", then leaves the dialog with answer.
  auto tick_and = [&shown](int answer) {
    // The script for the modal dialog ticks every checkbox in it, counts the showing and ends the
    // modal loop with answer.
    return [&shown, answer](wxDialog* dialog) {
      ++shown;
      EXPECT_EQ(dialog->GetTitle(), "Options");
      for (wxWindow* child : dialog->GetChildren()) {
        if (auto* box = dynamic_cast<wxCheckBox*>(child)) box->SetValue(true);
      }
      return answer;
    };
  };
  ui_test::ScriptModalDialogs(tick_and(wxID_CANCEL));
  Command(ID_OPTIONS);
  EXPECT_EQ(g_config.flags & CFG_OPEN_LAST, 0) << "cancel changes nothing";
  ui_test::ScriptModalDialogs(tick_and(wxID_OK));
  Command(ID_OPTIONS);
  // Removes the script so later modal dialogs are not answered by it.
  ui_test::ScriptModalDialogs(nullptr);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(g_config.flags & CFG_OPEN_LAST, CFG_OPEN_LAST);
  EXPECT_FALSE(ui_test::FileExists(f_.config_path)) << "the file is written at exit only";
  ASSERT_TRUE(f_.frame()->Close());
  // Idle processing lets the close finish before the config file is read.
  wxTheApp->ProcessIdle();
  const std::vector<std::uint8_t> cfg = ui_test::ReadBytes(f_.config_path);
  ASSERT_EQ(cfg.size(), 264u);
  // The reopening choice lands in the low bit of the second byte of the 264-byte file.
  EXPECT_EQ(cfg[1] & 1, 1);
}

TEST_F(Routing, ExportWithNothingInMemoryShowsNoDialog) {
  ASSERT_TRUE(f_.Start());
  Command(ID_CONVERT_TO_TEXT);
  EXPECT_EQ(f_.messages.texts(), std::vector<std::string>{"Nothing to save!"});
  EXPECT_TRUE(f_.dialogs.requests.empty());
}

// Without a button flag the style falls back to wxOK, and without an icon flag to wxICON_NONE.
TEST(Presenters, BoxTypesBecomeButtonsAndIcons) {
  struct Case {
    unsigned type;
    long style;
  };
  const Case cases[] = {
      {platform::MB_OK, wxOK | wxICON_NONE},
      {platform::MB_YESNOCANCEL | platform::MB_ICONEXCLAMATION, wxYES_NO | wxCANCEL | wxICON_EXCLAMATION},
      {platform::MB_YESNO | platform::MB_ICONQUESTION, wxYES_NO | wxICON_QUESTION},
      {platform::MB_ICONERROR, wxOK | wxICON_ERROR},
      {platform::MB_OKCANCEL | platform::MB_ICONINFORMATION, wxOK | wxCANCEL | wxICON_INFORMATION},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageBoxStyle(c.type), c.style) << c.type;
}

// An extension is added only when the last path component has no dot. It comes from the filter
// with or without its "*." prefix, and an empty filter adds none.
TEST(Presenters, SaveDialogsAddTheDefaultExtensionToABareName) {
  EXPECT_EQ(WithDefaultExtension("/d/list", "*.txt"), "/d/list.txt");
  EXPECT_EQ(WithDefaultExtension("/d/list.csv", "*.txt"), "/d/list.csv");
  EXPECT_EQ(WithDefaultExtension("/d.x/list", "qcf"), "/d.x/list.qcf") << "a point in a folder name is no extension";
  EXPECT_EQ(WithDefaultExtension("/d/list", ""), "/d/list");
}

}  // namespace
