/*
 * Checks the transponder-delete dialog model on the DialogTest fixture, which loads a small
 * database into g_database and records message boxes. InitialForm fills the satellite and
 * frequency lists and preselects the frequency handed in g_trFrequency, then sets that global to
 * -1. Ok asks a yes/no question; on yes it deletes the transponder's programs and then the
 * transponder, and leaves the deleted frequency in g_trFrequency. On No, Cancel or a failure, the
 * database block stays byte for byte as before and g_trFrequency stays -1.
 */
#include <gtest/gtest.h>

#include "tests/ui_logic/dialog_test_fixture.h"
#include "ui_logic/tr_delete_form.h"
#include "ui_logic/ui_state.h"

namespace {

using ui_test::DialogTest;

class TrDelete : public DialogTest {
 protected:
  // Starts at 0, so a read that writes nothing yields 0.
  std::uint32_t Param(int id) {
    std::uint32_t n = 0;
    g_database.GetParam(id, n);
    return n;
  }
};

TEST_F(TrDelete, PreselectsTheHandedFrequency) {
  g_trFrequency = 11836;
  // The model is given a transponder row (row 1 is Astra's 11836), which picks the satellite
  // shown.
  TrDeleteModel model(1);
  const TrDeleteForm form = model.InitialForm();
  EXPECT_EQ(form.satellites.Texts(), (std::vector<std::string>{"Astra", "Hot Bird", "Lonely"}));
  EXPECT_EQ(form.satellite_sel, 0);
  EXPECT_EQ(form.frequencies.Texts(), (std::vector<std::string>{"10744", "11836"}));
  EXPECT_EQ(form.frequency_sel, 1);
  // Opening uses up the handed frequency; the global stays -1 until a delete succeeds.
  EXPECT_EQ(g_trFrequency, -1);
}

TEST_F(TrDelete, FirstOfTwoEqualFrequenciesIsPreselected) {
  fixture::BlockBuilder b = ui_test::SmallDatabase();
  // A second 11836 on satellite 1 makes the list 10744, 11836, 11836, and the first match, index
  // 1, is preselected.
  b.add_transponder({1, 0, 0, 0, 0, 0, 0, 11836, 27500});
  Load(b);
  g_trFrequency = 11836;
  TrDeleteModel model(3);
  EXPECT_EQ(model.InitialForm().frequency_sel, 1);
}

TEST_F(TrDelete, YesDeletesTheProgramsOnItAndTheTransponder) {
  const std::uint32_t programs = Param(db::PAR_PROGRAM_COUNT);
  g_trFrequency = 10744;
  TrDeleteModel model(0);
  model.InitialForm();
  ASSERT_TRUE(model.Ok());
  // A single yes/no box names the frequency and the satellite; the recorder's answer here lets the
  // delete go ahead.
  EXPECT_EQ(Texts(), std::vector<std::string>{
                         "Do you realy want to delete transponder 10744 (MHz)\nfrom satellite: Astra"});
  EXPECT_EQ(messages_.boxes[0].type, platform::MB_YESNO);
  EXPECT_EQ(g_trFrequency, 10744);
  EXPECT_EQ(Param(db::PAR_PROGRAM_COUNT), programs - 2) << "Channel One and Radio A were on it";
  // Three transponders before, one deleted.
  EXPECT_EQ(Param(db::PAR_TS_COUNT), 2u);
  EXPECT_EQ(g_database.FindTransponder(1, 10744), -1);
  // The programs left point at the transponders that moved down.
  for (std::uint32_t i = 0; i < Param(db::PAR_PROGRAM_COUNT); ++i) {
    db::table_record p;
    ASSERT_EQ(g_database.GetRecord(db::TBL_PROGRAM, i, p), 0);
    db::table_record ts;
    // Each remaining program's transponder index must still be readable and must no longer reach
    // 10744.
    ASSERT_EQ(g_database.GetRecord(db::TBL_TS, p.slot[db::program_slot::ts_index], ts), 0);
    EXPECT_NE(ts.slot[db::ts_slot::frequency], 10744u) << p.name;
  }
  // Fav 1 held Channel One (0): it is gone from the list.
  db::table_record fav;
  // The position slot is filled in before the read, together with the record passed in.
  fav.slot[db::fav_slot::position] = 0;
  ASSERT_EQ(g_database.GetRecord(db::TBL_FAV, 0, fav), 0);
  EXPECT_EQ(fav.slot[db::fav_slot::count], 2u);
}

TEST_F(TrDelete, YesOnATransponderWithoutPrograms) {
  fixture::BlockBuilder b = ui_test::SmallDatabase();
  // A transponder on satellite 3 that no program uses: only its row goes, and the program count is
  // unchanged.
  b.add_transponder({3, 0, 0, 0, 0, 0, 0, 12000, 27500});
  Load(b);
  const std::uint32_t programs = Param(db::PAR_PROGRAM_COUNT);
  g_trFrequency = 12000;
  TrDeleteModel model(3);
  model.InitialForm();
  ASSERT_TRUE(model.Ok());
  EXPECT_EQ(g_trFrequency, 12000);
  EXPECT_EQ(Param(db::PAR_PROGRAM_COUNT), programs);
  EXPECT_EQ(Param(db::PAR_TS_COUNT), 3u);
}

TEST_F(TrDelete, AnotherChosenFrequencyIsTheOneDeletedAndNamed) {
  g_trFrequency = 10744;
  TrDeleteModel model(0);
  model.InitialForm();
  // Choosing list entry 1 overrides the handed frequency; both the question and the delete follow
  // the choice.
  model.SelectTransponder(1);
  ASSERT_TRUE(model.Ok());
  EXPECT_EQ(messages_.boxes.at(0).text,
            "Do you realy want to delete transponder 11836 (MHz)\nfrom satellite: Astra");
  EXPECT_EQ(g_trFrequency, 11836);
  EXPECT_GE(g_database.FindTransponder(1, 10744), 0);
  EXPECT_EQ(g_database.FindTransponder(1, 11836), -1);
}

TEST_F(TrDelete, NoCancelAndNothingChosenDeleteNothing) {
  // Block() takes a snapshot of the database bytes; each branch below must leave them equal.
  const auto before = Block();
  {
    testing_support::MessageRecorder no(platform::IDNO);
    g_trFrequency = 10744;
    TrDeleteModel model(0);
    model.InitialForm();
    // No still returns true: the dialog closes without deleting anything.
    EXPECT_TRUE(model.Ok()) << "No closes the dialog";
    EXPECT_EQ(no.boxes.size(), 1u);
    EXPECT_EQ(g_trFrequency, -1);
    EXPECT_EQ(Block(), before);
  }
  g_trFrequency = 10744;
  TrDeleteModel cancelled(0);
  cancelled.InitialForm();
  cancelled.Cancel();
  EXPECT_EQ(g_trFrequency, -1);
  EXPECT_EQ(Block(), before);

  // A frequency that is not on the satellite leaves nothing selected, so OK closes without asking.
  g_trFrequency = 9999;
  TrDeleteModel unmatched(0);
  EXPECT_EQ(unmatched.InitialForm().frequency_sel, -1);
  EXPECT_TRUE(unmatched.Ok());
  EXPECT_TRUE(Texts().empty()) << "no question without a transponder";
  EXPECT_EQ(g_trFrequency, -1);
  EXPECT_EQ(Block(), before);
}

TEST_F(TrDelete, AFailedTransponderDeleteHandsNoFrequency) {
  g_trFrequency = 10992;
  TrDeleteModel model(2);
  model.InitialForm();
  // The transponder goes behind the dialog's back: its delete now fails.
  const db::table_record none;
  ASSERT_EQ(g_database.EditRecord(db::TBL_PROGRAM, db::OP_DELETE, 4, none), 0);
  ASSERT_EQ(g_database.EditRecord(db::TBL_PROGRAM, db::OP_DELETE, 2, none), 0);
  ASSERT_EQ(g_database.EditRecord(db::TBL_TS, db::OP_DELETE, 2, none), 0);
  // The model still holds row 2's frequency from opening, so OK tries a delete that the database
  // now refuses, and shows the codes in an error box.
  EXPECT_FALSE(model.Ok()) << "the dialog stays open";
  EXPECT_EQ(Texts().back(), "Error: 502->(-3)");
  EXPECT_EQ(g_trFrequency, -1) << "nothing was deleted by the dialog";
}

TEST_F(TrDelete, AFailedCountReadAtOkKeepsTheListsSoTheDialogCanBeConfirmedAgain) {
  g_trFrequency = 10744;
  TrDeleteModel model(0);
  model.InitialForm();
  // The database goes behind the dialog's back: every count read now fails.
  ui_test::ResetGlobals();
  g_trFrequency = -1;  // as the dialog's opening left it
  // With g_database emptied, the count read fails; Ok returns false and shows one error box.
  EXPECT_FALSE(model.Ok()) << "the dialog stays open";
  EXPECT_EQ(Texts(), std::vector<std::string>{"Error: 500->(-5)"});
  // With the database back, the kept lists still name the chosen
  // transponder: a second OK asks and deletes it.
  Load(ui_test::SmallDatabase());
  const auto before = Block();
  // The same model, with its lists kept, asks and deletes on the second OK.
  EXPECT_TRUE(model.Ok());
  ASSERT_EQ(Texts().size(), 2u);
  // rfind at position 0 checks only the prefix of the question.
  EXPECT_EQ(Texts()[1].rfind("Do you realy want to delete transponder 10744 (MHz)", 0), 0u) << Texts()[1];
  EXPECT_NE(Block(), before);
  EXPECT_EQ(g_trFrequency, 10744);
}

// Programs on the transponder are deleted before it; when the transponder's
// own delete then fails, they come back.
TEST_F(TrDelete, AFailedTransponderDeleteAfterItsProgramsPutsThemBack) {
  g_trFrequency = 10992;
  TrDeleteModel model(2);
  model.InitialForm();
  // Behind the dialog's back the transponder goes, and program 0 is set to
  // name its row, now beyond the table: OK deletes program 0, then finds no
  // transponder to delete.
  const db::table_record none;
  ASSERT_EQ(g_database.EditRecord(db::TBL_PROGRAM, db::OP_DELETE, 4, none), 0);
  ASSERT_EQ(g_database.EditRecord(db::TBL_PROGRAM, db::OP_DELETE, 2, none), 0);
  ASSERT_EQ(g_database.EditRecord(db::TBL_TS, db::OP_DELETE, 2, none), 0);
  db::table_record program;
  ASSERT_EQ(g_database.GetRecord(db::TBL_PROGRAM, 0, program), 0);
  // Program 0 now names row 2, which is gone, so OK counts it as being on the chosen transponder
  // and deletes it first.
  program.slot[db::program_slot::ts_index] = 2;
  ASSERT_EQ(g_database.EditRecord(db::TBL_PROGRAM, db::OP_SET, 0, program), 0);
  const auto before = Block();
  const std::uint32_t programs = Param(db::PAR_PROGRAM_COUNT);

  EXPECT_FALSE(model.Ok());
  EXPECT_EQ(Texts().back(), "Error: 502->(-3)");
  EXPECT_EQ(Param(db::PAR_PROGRAM_COUNT), programs) << "the deleted program is back";
  // The block equals the snapshot taken after the edits, so the deleted program is restored
  // exactly.
  EXPECT_EQ(Block(), before);
  EXPECT_EQ(g_trFrequency, -1);
}

TEST_F(TrDelete, AFailedSetUpLeavesEmptyListsAndDeletesNothing) {
  const auto before = Block();
  // Row 1500 does not exist: opening reports the error and leaves the lists empty, and OK then
  // closes with nothing to delete.
  TrDeleteModel model(1500);
  const TrDeleteForm form = model.InitialForm();
  EXPECT_EQ(Texts(), std::vector<std::string>{"Error: 502->(-4)"});
  EXPECT_TRUE(form.frequencies.empty());
  EXPECT_TRUE(model.Ok());
  EXPECT_EQ(Block(), before);
}

}  // namespace

namespace {

TEST_F(TrDelete, TheQuestionQuotesASatelliteNameInItsCharacters) {
  fixture::BlockBuilder b(0x2001100A);
  b.add_sat({1, 192, "Sat 19.2\xB0" "E"});
  b.add_transponder({1, 0, 0, 5, 1, 1, 1, 10744, 22000});
  b.add_provider("P");
  Load(b);
  g_trFrequency = 10744;
  TrDeleteModel model(0);
  // The list shows the name's characters, and the question below quotes them the same way.
  EXPECT_EQ(model.InitialForm().satellites.Texts(), (std::vector<std::string>{"Sat 19.2\u00B0E"}));
  // Drops any boxes from opening, so only the question is compared.
  messages_.boxes.clear();
  ASSERT_TRUE(model.Ok());
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "Do you realy want to delete transponder 10744 (MHz)\nfrom satellite: Sat 19.2\u00B0E"}));
}

}  // namespace
