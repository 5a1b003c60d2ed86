/*
 * Checks the transponder add and edit dialog models on the DialogTest fixture. TrEdit2Model takes
 * a transponder row in edit mode and a satellite id in add mode. TrEdit1Model, the channel list's
 * variant, opens on a program's transponder and can switch satellite and frequency from its lists.
 * InitialForm fills a TrEditForm and sets g_trFrequency to -1; Ok(form) parses and range-checks
 * each number field and shows an error box naming the refused text. On success Ok writes the
 * record, renews the checksum and header byte sum, and hands the frequency in g_trFrequency;
 * Cancel sets it back to -1, and every refusal leaves the database block unchanged.
 */
#include <gtest/gtest.h>

#include "tests/ui_logic/dialog_test_fixture.h"
#include "ui_logic/tr_edit_form.h"
#include "ui_logic/ui_state.h"

namespace {

using ui_test::DialogTest;
using namespace db::ts_slot;

class TrEdit : public DialogTest {
 protected:
  // EXPECT rather than ASSERT, so a failed read is flagged but still returns the record.
  db::table_record Ts(std::uint32_t row) {
    db::table_record rec;
    EXPECT_EQ(g_database.GetRecord(db::TBL_TS, row, rec), 0);
    return rec;
  }
  std::uint32_t TsCount() {
    std::uint32_t n = 0;
    g_database.GetParam(db::PAR_TS_COUNT, n);
    return n;
  }
};

// Valid values for all five text fields: 12000 and 27500 are inside their ranges, and 7, 8 and 9
// are below 65536.
TrEditForm Filled(TrEditForm form) {
  form.frequency = "12000";
  form.symbol_rate = "27500";
  form.tsid = "7";
  form.nid = "8";
  form.onid = "9";
  return form;
}

TEST_F(TrEdit, EditOpensWithTheRecord) {
  TrEdit2Model model(1, TR_EDIT);
  // Set before opening to show that InitialForm resets it.
  g_trFrequency = 5;
  const TrEditForm form = model.InitialForm();
  EXPECT_EQ(g_trFrequency, -1);
  EXPECT_EQ(form.caption, "Edit transponder");
  EXPECT_EQ(form.satellite, "Astra");
  EXPECT_EQ(form.frequency, "11836");
  EXPECT_EQ(form.symbol_rate, "27500");
  EXPECT_EQ(form.tsid, "2");
  EXPECT_EQ(form.polarisation, 1);
  EXPECT_EQ(form.fec, 3);
  EXPECT_TRUE(form.restore_enabled);
}

TEST_F(TrEdit, AddOpensPresetAndStoresHorizontalAuto) {
  TrEdit2Model model(2, TR_ADD);
  const TrEditForm form = model.InitialForm();
  EXPECT_EQ(form.caption, "Add transponder");
  EXPECT_EQ(form.satellite, "Hot Bird");
  EXPECT_EQ(form.polarisation, 0);
  EXPECT_EQ(form.fec, 0);
  EXPECT_FALSE(form.restore_enabled);
  EXPECT_TRUE(form.frequency.empty());
  const std::uint32_t n = TsCount();
  // An add that leaves polarisation and FEC untouched stores 0 for both, and 0 in the aux slot.
  ASSERT_TRUE(model.Ok(Filled(form)));
  EXPECT_EQ(TsCount(), n + 1);
  EXPECT_EQ(g_trFrequency, 12000);
  const int row = g_database.FindTransponder(2, 12000);
  ASSERT_GE(row, 0);
  const db::table_record ts = Ts(static_cast<std::uint32_t>(row));
  EXPECT_EQ(ts.slot[polarisation], 0u);
  EXPECT_EQ(ts.slot[fec], 0u);
  EXPECT_EQ(ts.slot[aux], 0u);
  EXPECT_EQ(ts.slot[symbol_rate], 27500u);
  EXPECT_EQ(ts.slot[onid], 9u);
}

TEST_F(TrEdit, AddZeroesTheCarriedByte) {
  // A stale record behind the count carries a byte that a new one must not take.
  fixture::BlockBuilder b = ui_test::SmallDatabase();
  b.add_transponder({2, 0x5A, 0, 0, 0, 0, 0, 12500, 27500});
  // A counter of 3 puts the fourth record, the one on satellite 2 carrying 0x5A, beyond the count.
  b.override_counter(fixture::Counter::Transponders, 3);
  Load(b);
  TrEdit2Model model(2, TR_ADD);
  ASSERT_TRUE(model.Ok(Filled(model.InitialForm())));
  EXPECT_EQ(Ts(static_cast<std::uint32_t>(g_database.FindTransponder(2, 12000))).slot[aux], 0u);
}

TEST_F(TrEdit, FieldBoundariesAndRefusalTexts) {
  struct Case {
    const char* what;
    std::string TrEditForm::*field;
    const char* text;
    const char* message;     // nullptr: accepted
    std::uint32_t stored;    // the value stored when accepted
    const char* shown = nullptr;  // the text the message names, when not the whole text
  };
  const char* kFreq = "Unknown Frequency value: %s!\nYou must enter value 1000..13000";
  const char* kSymb = "Unknown Symbolrate value: %s!\nYou must enter value 1000..50000";
  const char* kTsid = "Unknown Transport Stream ID value: %s!\nYou must enter value 0..65535";
  const char* kNid = "Unknown Network ID value: %s!\nYou must enter value 0..65535";
  const char* kOnid = "Unknown Oryginal Network ID value: %s!\nYou must enter value 0..65535";
  auto F = &TrEditForm::frequency;
  // Reading takes leading blanks and a sign and stops at the first non-digit, so units and a
  // decimal part are dropped. Text before the number, values past int, and values a 32-bit word
  // would wrap are all refused. Only 11 characters are read: "000000000012000" reads as
  // "00000000001", which is 1, below 1000.
  const Case cases[] = {
      {"frequency 999", F, "999", kFreq, 0},
      {"frequency 1000", F, "1000", nullptr, 1000},
      {"frequency 13000", F, "13000", nullptr, 13000},
      {"frequency 13001", F, "13001", kFreq, 0},
      {"frequency empty", F, "", kFreq, 0},
      {"frequency -1", F, "-1", kFreq, 0},
      {"frequency with its unit behind", F, "12000MHz", nullptr, 12000},
      {"frequency with a blank and its unit", F, "12000 MHz", nullptr, 12000},
      {"frequency with a decimal part", F, "10600,5", nullptr, 10600},
      {"frequency with a sign", F, "+12002", nullptr, 12002},
      {"frequency with blanks", F, " 12001 ", nullptr, 12001},
      {"frequency without a number", F, "MHz 12000", kFreq, 0},
      {"frequency out of range behind text", F, "999 12000", kFreq, 0},
      {"frequency beyond int", F, "99999999999", kFreq, 0},
      {"frequency that a 32-bit word would wrap to 1000", F, "4294968296", kFreq, 0},
      {"frequency read up to 11 characters", F, "000000000012000", kFreq, 0, "00000000001"},
      {"symbol rate 999", &TrEditForm::symbol_rate, "999", kSymb, 0},
      {"symbol rate 1000", &TrEditForm::symbol_rate, "1000", nullptr, 1000},
      {"symbol rate 50000", &TrEditForm::symbol_rate, "50000", nullptr, 50000},
      {"symbol rate 50001", &TrEditForm::symbol_rate, "50001", kSymb, 0},
      {"symbol rate with its unit", &TrEditForm::symbol_rate, "27500kS/s", nullptr, 27500},
      {"tsid 0", &TrEditForm::tsid, "0", nullptr, 0},
      {"tsid 65535", &TrEditForm::tsid, "65535", nullptr, 65535},
      {"tsid 65536", &TrEditForm::tsid, "65536", kTsid, 0},
      {"tsid -1", &TrEditForm::tsid, "-1", kTsid, 0},
      {"tsid with text behind", &TrEditForm::tsid, "12x", nullptr, 12},
      {"nid 65535", &TrEditForm::nid, "65535", nullptr, 65535},
      {"nid 65536", &TrEditForm::nid, "65536", kNid, 0},
      {"nid -1", &TrEditForm::nid, "-1", kNid, 0},
      {"onid 65535", &TrEditForm::onid, "65535", nullptr, 65535},
      {"onid 65536", &TrEditForm::onid, "65536", kOnid, 0},
      {"onid -1", &TrEditForm::onid, "-1", kOnid, 0},
      {"onid without a number", &TrEditForm::onid, "x1", kOnid, 0},
  };
  // Maps a form field to the slot it is stored in; nid and onid share the last branch.
  const auto slot_of = [](std::string TrEditForm::*field) {
    if (field == &TrEditForm::frequency) return frequency;
    if (field == &TrEditForm::symbol_rate) return symbol_rate;
    if (field == &TrEditForm::tsid) return tsid;
    return field == &TrEditForm::nid ? nid : onid;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case reloads the database, so an accepted write cannot shift the next case's snapshot.
    ui_test::ResetGlobals();
    Load(ui_test::SmallDatabase());
    messages_.boxes.clear();
    const auto before = Block();
    TrEdit2Model model(0, TR_EDIT);
    TrEditForm form = Filled(model.InitialForm());
    form.*(c.field) = c.text;
    if (c.message == nullptr) {
      EXPECT_TRUE(model.Ok(form));
      EXPECT_TRUE(Texts().empty());
      EXPECT_EQ(Ts(0).slot[slot_of(c.field)], c.stored);
      continue;
    }
    EXPECT_FALSE(model.Ok(form));
    std::string expected = c.message;
    // %s is replaced by the refused text, or by the part that was read when that part is shorter.
    expected.replace(expected.find("%s"), 2, c.shown != nullptr ? c.shown : c.text);
    ASSERT_EQ(messages_.boxes.size(), 1u);
    EXPECT_EQ(messages_.boxes[0].text, expected);
    EXPECT_EQ(messages_.boxes[0].type, platform::MB_ICONERROR);
    EXPECT_EQ(Block(), before);
    // Cancel after a refusal writes nothing and sets g_trFrequency back to -1.
    model.Cancel();
    EXPECT_EQ(g_trFrequency, -1);
    EXPECT_EQ(Block(), before);
  }
}

TEST_F(TrEdit, RestoreAfterARefusalShowsThePassedFieldsAndTheStoredRest) {
  const auto before = Block();
  TrEdit2Model model(0, TR_EDIT);
  TrEditForm form = model.InitialForm();
  form.frequency = "12111";
  form.symbol_rate = "60000";
  EXPECT_FALSE(model.Ok(form));
  // The frequency passed and was already handed out before the symbol rate was refused.
  EXPECT_EQ(g_trFrequency, 12111) << "the last validated frequency while open";
  // The restored form shows the frequency that passed and row 0's stored symbol rate, 22000,
  // instead of the refused 60000.
  const TrEditForm restored = model.RestoredForm();
  EXPECT_EQ(restored.frequency, "12111");
  EXPECT_EQ(restored.symbol_rate, "22000");
  EXPECT_EQ(Block(), before);
  model.Cancel();
  EXPECT_EQ(g_trFrequency, -1);
  EXPECT_EQ(Block(), before);
}

TEST_F(TrEdit, AddAndEditRenewTheChecksumAndTheHeaderByteSum) {
  struct Case {
    const char* what;
    int value;
    int mode;
  };
  const Case cases[] = {{"add", 2, TR_ADD}, {"edit", 1, TR_EDIT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(ui_test::SmallDatabase());
    TrEdit2Model model(c.value, c.mode);
    TrEditForm form = Filled(model.InitialForm());
    form.symbol_rate = "29900";
    ASSERT_TRUE(model.Ok(form));
    const auto block = Block();
    // The little-endian word at byte 8 is the checksum; it and the header's byte sum must both
    // match the block as written.
    EXPECT_EQ(fixture::le32_at(block, 8), fixture::checksum_of(block));
    EXPECT_EQ(g_database.GetHeader()->byte_sum, fixture::byte_sum_of(block));
  }
}

TEST_F(TrEdit, UnchangedEditStillWritesAndHandsTheFrequency) {
  TrEdit2Model model(0, TR_EDIT);
  // Ok succeeds on the unchanged form, handing out row 0's 10744.
  ASSERT_TRUE(model.Ok(model.InitialForm()));
  EXPECT_EQ(g_trFrequency, 10744);
}

TEST_F(TrEdit, FecCodesWithoutAButtonAreKept) {
  // FEC codes 4 and 6 have no button, so the form shows -1 and Ok keeps the stored code; a checked
  // button replaces it.
  for (std::uint8_t code : {4, 6}) {
    SCOPED_TRACE(static_cast<int>(code));
    fixture::BlockBuilder b = ui_test::SmallDatabase();
    b.add_transponder({3, 0, 1, code, 0, 0, 0, 11000, 27500});
    Load(b);
    TrEdit2Model model(3, TR_EDIT);
    TrEditForm form = model.InitialForm();
    EXPECT_EQ(form.fec, -1) << "no FEC button is checked";
    ASSERT_TRUE(model.Ok(form));
    EXPECT_EQ(Ts(3).slot[fec], code);
    TrEdit2Model again(3, TR_EDIT);
    form = again.InitialForm();
    form.fec = 7;
    ASSERT_TRUE(again.Ok(form));
    EXPECT_EQ(Ts(3).slot[fec], 7u) << "a checked button wins";
  }
}

TEST_F(TrEdit, DuplicateAddStaysOpenAndCancelLeavesMinusOne) {
  const auto before = Block();
  TrEdit2Model model(1, TR_ADD);
  TrEditForm form = Filled(model.InitialForm());
  form.frequency = "10744";
  form.symbol_rate = "22000";
  form.fec = 5;
  form.tsid = "1";
  form.nid = "1";
  form.onid = "1";
  EXPECT_FALSE(model.Ok(form));
  // After the duplicate refusal the dialog stays open with g_trFrequency at -10; only Cancel
  // brings it back to -1.
  EXPECT_EQ(g_trFrequency, -10);
  ASSERT_EQ(messages_.boxes.size(), 1u) << "only the engine's own text";
  EXPECT_EQ(Block(), before);
  model.Cancel();
  EXPECT_EQ(g_trFrequency, -1);
}

TEST_F(TrEdit, AFailedSetUpIsReportedAndOkWritesNothing) {
  const auto before = Block();
  // Row 1500 and satellite 77 do not exist, so set-up reports an error and Ok refuses both without
  // writing.
  TrEdit2Model model(1500, TR_EDIT);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Error: 502->(-4)"});
  EXPECT_FALSE(model.Ok(Filled(model.InitialForm())));
  EXPECT_EQ(Block(), before);
  TrEdit2Model add(77, TR_ADD);
  EXPECT_FALSE(add.Ok(Filled(add.InitialForm())));
  EXPECT_EQ(Block(), before);
}

// The channel list's variant.

TEST_F(TrEdit, ListVariantOpensOnTheProgramsTransponder) {
  // Program 1 is on Astra's 11836 (row 1): the lists open on Astra with 11836 selected, and
  // edited_row is 1.
  TrEdit1Model model(1, TR_EDIT);
  const TrEditForm form = model.InitialForm();
  EXPECT_EQ(form.satellites.Texts(), (std::vector<std::string>{"Astra", "Hot Bird", "Lonely"}));
  EXPECT_EQ(form.satellite_sel, 0);
  EXPECT_EQ(form.frequencies.Texts(), (std::vector<std::string>{"10744", "11836"}));
  EXPECT_EQ(form.frequency_sel, 1);
  EXPECT_EQ(form.frequency, "11836");
  EXPECT_EQ(model.edited_row(), 1);
}

TEST_F(TrEdit, ListVariantWritesTheTransponderPickedLast) {
  TrEdit1Model model(1, TR_EDIT);
  TrEditForm form = model.InitialForm();
  // Picking frequency entry 0 loads that transponder's values into the form and makes it the row
  // Ok writes.
  model.SelectFrequency(0, form);
  EXPECT_EQ(form.frequency, "10744");
  EXPECT_EQ(form.symbol_rate, "22000");
  form.symbol_rate = "30000";
  ASSERT_TRUE(model.Ok(form));
  EXPECT_EQ(Ts(0).slot[symbol_rate], 30000u) << "the row the controls show";
  EXPECT_EQ(Ts(1).slot[symbol_rate], 27500u) << "the program's own row is left";
}

TEST_F(TrEdit, ListVariantAfterASatelliteChangeWritesThatSatellitesTransponder) {
  const db::table_record astra0 = Ts(0);
  TrEdit1Model model(0, TR_EDIT);
  TrEditForm form = model.InitialForm();
  // Hot Bird has one transponder, row 2, which becomes the edited row.
  model.SelectSatellite(1, form);
  EXPECT_EQ(form.frequencies.Texts(), std::vector<std::string>{"10992"});
  EXPECT_EQ(form.frequency, "10992");
  EXPECT_EQ(model.edited_row(), 2);
  form.symbol_rate = "29000";
  ASSERT_TRUE(model.Ok(form));
  EXPECT_EQ(Ts(2).slot[symbol_rate], 29000u);
  EXPECT_EQ(Ts(0).slot, astra0.slot);

  TrEdit1Model lonely(0, TR_EDIT);
  form = lonely.InitialForm();
  // Lonely has no transponders, so there is no row to edit and Ok refuses without writing.
  lonely.SelectSatellite(2, form);
  EXPECT_TRUE(form.frequencies.empty());
  const auto before = Block();
  EXPECT_FALSE(lonely.Ok(form)) << "no transponder to write";
  EXPECT_EQ(Block(), before);
}

TEST_F(TrEdit, ListVariantAddsToTheChosenSatellite) {
  TrEdit1Model model(0, TR_ADD);
  TrEditForm form = model.InitialForm();
  // In add mode no frequency is selected and the fields start empty.
  EXPECT_EQ(form.frequency_sel, -1);
  EXPECT_TRUE(form.symbol_rate.empty());
  // Satellite list entry 2 is Lonely, whose id is 3.
  model.SelectSatellite(2, form);
  ASSERT_TRUE(model.Ok(Filled(form)));
  const int row = g_database.FindTransponder(3, 12000);
  ASSERT_GE(row, 0) << "on Lonely (id 3)";
  EXPECT_EQ(Ts(static_cast<std::uint32_t>(row)).slot[polarisation], 0u);
}

TEST_F(TrEdit, ListVariantDuplicateAddShowsTheEnginesTextAndReloadsTheProgramsTransponder) {
  const auto before = Block();
  TrEdit1Model model(1, TR_ADD);  // program 1 is on Astra's 11836 (row 1)
  const TrEditForm opened = model.InitialForm();
  TrEditForm form = opened;
  model.SelectSatellite(1, form);  // Hot Bird: 10992 (row 2)
  // In add mode a satellite change selects no row.
  ASSERT_EQ(model.edited_row(), std::nullopt);
  const db::table_record hot_bird = Ts(2);
  form.frequency = "10992";
  form.symbol_rate = "27500";
  form.polarisation = static_cast<int>(hot_bird.slot[polarisation]);
  form.fec = static_cast<int>(hot_bird.slot[fec]);
  form.tsid = std::to_string(hot_bird.slot[tsid]);
  form.nid = std::to_string(hot_bird.slot[nid]);
  form.onid = std::to_string(hot_bird.slot[onid]);

  EXPECT_FALSE(model.Ok(form)) << "the dialog stays open";
  EXPECT_EQ(Texts(), std::vector<std::string>{"Transponder with entered values exist"});
  EXPECT_EQ(Block(), before);
  // The program's transponder is back: its satellite, its frequencies, its row.
  const TrEditForm reloaded = model.InitialForm();
  EXPECT_EQ(reloaded.satellite_sel, opened.satellite_sel);
  EXPECT_EQ(reloaded.frequencies.Texts(), opened.frequencies.Texts());
  EXPECT_EQ(model.edited_row(), 1);
}

TEST_F(TrEdit, ListVariantRefusesAnUnknownSatellite) {
  const auto before = Block();
  TrEdit1Model model(0, TR_ADD);
  TrEditForm form = Filled(model.InitialForm());
  // Index -1 names no satellite; Ok refuses with its own message and writes nothing.
  model.SelectSatellite(-1, form);
  EXPECT_FALSE(model.Ok(form));
  EXPECT_EQ(Texts(), std::vector<std::string>{"Error: Can not recognize choosed satellite!"});
  EXPECT_EQ(Block(), before);
}

}  // namespace
