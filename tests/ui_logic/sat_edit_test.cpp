/*
 * Tests the satellite edit dialog's model against a loaded fixture database: what InitialForm
 * shows for a stored row, how Ok reads the degree, LO, east/west and name texts, and how
 * FillDefaults fills the form from a satellite name. A test builds a SatEditModel for a stored
 * name, edits the form and calls Ok or FillDefaults. It then checks the stored row through Row,
 * the whole block through Block and the message boxes through Texts. A refused field leaves the
 * block and g_satName as they were, and cases that change the row reload the fixture so the next
 * case starts from the same bytes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/ui_logic/dialog_test_fixture.h"
#include "ui_logic/number_text.h"
#include "ui_logic/sat_edit_form.h"
#include "ui_logic/ui_state.h"
#include "ui_logic/window_text.h"

namespace {

using ui_test::DialogTest;

class SatEdit : public DialogTest {
 protected:
  // Row indices follow the order the satellites were added: in the small database Astra is 0 and
  // Hot Bird 1, and a satellite added after the fixture's three is 3.
  db::table_record Row(std::uint32_t index) {
    db::table_record rec;
    // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions returning
    // void; a failed read returns the default record.
    EXPECT_EQ(g_database.GetRecord(db::TBL_SAT, index, rec), 0);
    return rec;
  }
};

// A box whose text is typed with no list item selected (selection -1), so Ok has to parse the text
// itself.
LoBoxForm Typed(const std::string& text) { return LoBoxForm{"0", -1, text}; }

TEST_F(SatEdit, OpensWithTheRowsValues) {
  fixture::BlockBuilder b = ui_test::SmallDatabase();
  b.add_sat({9, 5, "Odd", 0, 5000, 10600, 5, 2, 1, 0, 0, 'W'});
  Load(b);
  SatEditModel model("Odd");
  ASSERT_TRUE(model.has_satellite());
  const SatEditForm form = model.InitialForm();
  EXPECT_EQ(g_satName, "Odd");
  EXPECT_EQ(form.name, "Odd");
  // The stored 5 is in tenths of a degree, shown as whole degrees, a comma and the tenth.
  EXPECT_EQ(form.degree, "0,5");
  EXPECT_EQ(form.east_west, "W");
  EXPECT_EQ(form.lower_lo.item0, "5000") << "a non-standard value is item 0";
  EXPECT_EQ(form.lower_lo.selection, 0);
  EXPECT_EQ(form.upper_lo.item0, "0");
  EXPECT_EQ(form.upper_lo.selection, 4) << "10600 is item 4";
  EXPECT_EQ(form.diseqc, 5);
  EXPECT_EQ(form.tone, 2);
  EXPECT_TRUE(form.positioner);
  // Astra's stored 192 tenths is shown as "19,2".
  EXPECT_EQ(SatEditModel("Astra").InitialForm().degree, "19,2");
}

TEST_F(SatEdit, AnUnknownNameIsReportedAndOkWritesNothing) {
  const auto before = Block();
  SatEditModel model("Nowhere");
  EXPECT_FALSE(model.has_satellite());
  SatEditForm form;
  form.name = "X";
  form.degree = "1";
  EXPECT_FALSE(model.Ok(form));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Error: 500->(-1)", "Error: 500->(-1)"}));
  EXPECT_EQ(Block(), before);
}

TEST_F(SatEdit, OkStoresEveryField) {
  SatEditModel model("Hot Bird");
  SatEditForm form = model.InitialForm();
  form.name = "Hotbird 13E with a long name";
  // "13.05" is 130.5 tenths, stored as 130 below: the digits after the first tenth are dropped,
  // not rounded.
  form.degree = "13.05";
  form.east_west = "W";
  form.lower_lo = Typed("-9000");
  form.upper_lo = LoBoxForm{"0", 7, "11475"};
  form.diseqc = 6;
  form.tone = 1;
  form.positioner = true;
  ASSERT_TRUE(model.Ok(form));
  const db::table_record rec = Row(1);
  // "Hotbird 13E wit" is the first 15 characters of the typed name.
  EXPECT_EQ(rec.name, "Hotbird 13E wit") << "a new name keeps 15 characters";
  EXPECT_EQ(g_satName, rec.name);
  EXPECT_EQ(rec.slot[db::sat_slot::position], 130u);
  EXPECT_EQ(rec.slot[db::sat_slot::east_west], static_cast<std::uint32_t>('W'));
  EXPECT_EQ(rec.slot[db::sat_slot::lo_low], 9000u) << "a typed value is made positive";
  EXPECT_EQ(rec.slot[db::sat_slot::lo_high], 11475u);
  EXPECT_EQ(rec.slot[db::sat_slot::diseqc], 6u);
  EXPECT_EQ(rec.slot[db::sat_slot::tone], 1u);
  EXPECT_EQ(rec.slot[db::sat_slot::positioner], 1u);
  EXPECT_TRUE(Texts().empty());
}

TEST_F(SatEdit, DegreeTexts) {
  struct Case {
    const char* text;
    int tenths;  // -1: refused
  };
  // Expected tenths for each text, traced: "1e3" is 1000 degrees, 10000 tenths; "2E-1" is 0.2
  // degrees, 2 tenths; "6553,59" keeps 6553,5, the largest 16-bit value 65535, while "6553,6"
  // would be 65536 and is refused. A sign is dropped ("-19,2" gives 192). In "0000000000000019,2"
  // only the first 15 characters, 14 zeros and a 1, are read, giving 1 degree, 10 tenths.
  const Case cases[] = {
      {"19,2", 192},         {"19.2", 192},        {"13.05", 130},        {"-19,2", 192},
      {"19,2,5", 192},       {"19.2,5", 192},      {"1,2.3", 12},         {"12abc", 120},
      {"19,2\xB0" "E", 192},{"0", 0},             {" 7 ", 70},           {",5", 5},
      {"-,5", 5},            {"0,05", 0},          {"180", 1800},         {"180,0", 1800},
      {"1.92e1", 192},       {"1e", 10},           {"2E-1", 2},           {"5e-99999999", 0},
      // A second separator ends the number before its exponent.
      {"1,5,0e1", 15},       {"1.5.0e1", 15},
      // Only the first 15 characters are read.
      {"0000000000000019,2", 10},
      // Every position the 16-bit field holds, and nothing beyond it.
      {"180,1", 1801},       {"-180,1", 1801},     {"190", 1900},         {"1e3", 10000},
      {"6553,5", 65535},     {"6553,59", 65535},   {"-6553,5", 65535},    {"6553,6", -1},
      {"6554", -1},          {"1e4", -1},          {"99999999999999999999", -1},
      {"1e99999999999", -1},
      // 2^64 + 18: wrapped in 64 bits it would pass as 18 degrees.
      {"18446744073709551634", -1},
      // No number at all.
      {"", -1},              {"abc", -1},          {"-", -1},             {",", -1},
      {"- 19", -1},          {"e5", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case starts from the fixture again, since an accepted case renames Astra to "Renamed"
    // and the next SatEditModel("Astra") would otherwise find no row.
    ui_test::ResetGlobals();
    Load(ui_test::SmallDatabase());
    messages_.boxes.clear();
    const auto before = Block();
    SatEditModel model("Astra");
    SatEditForm form = model.InitialForm();
    form.degree = c.text;
    // The name is changed too, so a refused degree can be seen not to write the name either.
    form.name = "Renamed";
    if (c.tenths < 0) {
      EXPECT_FALSE(model.Ok(form));
      // Every refused text gets the same single message, whatever made it fail.
      EXPECT_EQ(Texts(), std::vector<std::string>{"Degree Range expected 0...6553,5"});
      EXPECT_EQ(Block(), before) << "nothing is written, the name neither";
      EXPECT_EQ(g_satName, "Astra");
    } else {
      EXPECT_TRUE(model.Ok(form));
      EXPECT_EQ(Row(0).slot[db::sat_slot::position], static_cast<std::uint32_t>(c.tenths));
    }
  }
}

TEST_F(SatEdit, LoBoundariesAndOrder) {
  struct Case {
    const char* what;
    LoBoxForm upper;
    LoBoxForm lower;
    const char* message;  // nullptr: accepted
    std::uint32_t stored_upper;
    std::uint32_t stored_lower;
  };
  // Both LO boxes share the range 3350 to 14900; only the box name in the message differs.
  const char* kUpper = "LNB Upper LO Range expected 3350...14900";
  const char* kLower = "LNB Lower LO Range expected 3350...14900";
  // A valid lower LO (list item 2, 9750), so in most cases only the upper box can fail.
  const LoBoxForm k9750{"0", 2, "9750"};
  // Traced: "0000000000009750" has 16 characters; the first 15 read as 975, below 3350, so it is
  // refused. With both boxes bad, the upper one is checked first and its message is the only one.
  const Case cases[] = {
      {"3349 refused", Typed("3349"), k9750, kUpper, 0, 0},
      {"3350 accepted", Typed("3350"), k9750, nullptr, 3350, 9750},
      {"14900 accepted", Typed("14900"), k9750, nullptr, 14900, 9750},
      {"14901 refused", Typed("14901"), k9750, kUpper, 0, 0},
      {"-9750 made positive", Typed("-9750"), k9750, nullptr, 9750, 9750},
      {"-14900 made positive", Typed("-14900"), k9750, nullptr, 14900, 9750},
      {"-14901 refused", Typed("-14901"), k9750, kUpper, 0, 0},
      {"the unit behind the number", Typed("10600 MHz"), Typed("9750MHz"), nullptr, 10600, 9750},
      {"a decimal part", Typed("10600,5"), Typed(" +5150"), nullptr, 10600, 5150},
      {"no number", Typed("MHz"), k9750, kUpper, 0, 0},
      {"empty refused", Typed(""), k9750, kUpper, 0, 0},
      {"beyond 64 bits", Typed("99999999999999999999"), k9750, kUpper, 0, 0},
      {"the most negative number", Typed("-9223372036854775808"), k9750, kUpper, 0, 0},
      {"read up to 15 characters", Typed("0000000000009750"), k9750, kUpper, 0, 0},
      {"both bad: upper first", Typed("1"), Typed("2"), kUpper, 0, 0},
      {"lower bad", LoBoxForm{"0", 4, "10600"}, Typed("20000"), kLower, 0, 0},
      {"lower without a number", LoBoxForm{"0", 4, "10600"}, Typed("x9750"), kLower, 0, 0},
      {"item 0 stores its own value", LoBoxForm{"5000", 0, "5000"}, LoBoxForm{"0", 0, "0"}, nullptr, 5000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Refused cases write nothing, so the fixture row stays as it is; only accepted cases reload
    // it further down.
    messages_.boxes.clear();
    const auto before = Block();
    SatEditModel model("Astra");
    SatEditForm form = model.InitialForm();
    form.name = "Changed";
    form.upper_lo = c.upper;
    form.lower_lo = c.lower;
    if (c.message != nullptr) {
      EXPECT_FALSE(model.Ok(form));
      EXPECT_EQ(Texts(), std::vector<std::string>{c.message});
      EXPECT_EQ(Block(), before);
      EXPECT_EQ(Row(0).name, "Astra") << "the name is not written before the other fields pass";
    } else {
      ASSERT_TRUE(model.Ok(form));
      EXPECT_EQ(Row(0).slot[db::sat_slot::lo_high], c.stored_upper);
      EXPECT_EQ(Row(0).slot[db::sat_slot::lo_low], c.stored_lower);
      // Back to the fixture's row for the next case.
      ui_test::ResetGlobals();
      Load(ui_test::SmallDatabase());
    }
  }
}

// A name of 16 characters that Ok gets back unchanged is stored whole, while a newly typed name
// keeps only 15.
TEST_F(SatEdit, UnchangedNameOfSixteenCharactersIsKept) {
  fixture::BlockBuilder b = ui_test::SmallDatabase();
  b.add_sat({9, 100, "Sixteen chars 16"});
  Load(b);
  SatEditModel model("Sixteen chars 16");
  SatEditForm form = model.InitialForm();
  EXPECT_EQ(form.name, "Sixteen chars 16");
  ASSERT_TRUE(model.Ok(form));
  EXPECT_EQ(Row(3).name, "Sixteen chars 16");
}

// 5000 is not one of the list's values; it comes back through item 0 and is written again as it
// was.
TEST_F(SatEdit, OkWithoutChangeWritesTheSameRowAgain) {
  fixture::BlockBuilder b = ui_test::SmallDatabase();
  b.add_sat({9, 5, "Odd", 0, 5000, 10600, 5, 2, 1, 0, 0, 'W'});
  Load(b);
  const db::table_record before = Row(3);
  SatEditModel model("Odd");
  ASSERT_TRUE(model.Ok(model.InitialForm()));
  const db::table_record after = Row(3);
  EXPECT_EQ(after.slot, before.slot) << "5000 in item 0 is stored again";
  EXPECT_EQ(after.name, before.name);
}

// Every position the field can hold, beyond 180 degrees included, comes back
// from an OK that changes nothing: the row and the whole block stay as they
// were.
TEST_F(SatEdit, OkWithoutChangeKeepsEveryStoredPosition) {
  // Round trip over all 65536 values: the dialog's text for each position reads back to the same
  // number with 0xFFFF as the limit; the counter is unsigned so the loop ends after 0xFFFF.
  for (unsigned tenths = 0; tenths <= 0xFFFF; ++tenths) {
    ASSERT_EQ(ReadDegreeTenths(FormatDegreeTenths(tenths), 0xFFFF), std::optional<unsigned>(tenths))
        << "the text the dialog shows for " << tenths;
  }
  // Rows at 0, 180 degrees, just past it and far beyond it, up to the field's largest value 65535,
  // which shows as "6553,5".
  for (std::uint16_t tenths : {0, 1800, 1801, 1900, 36000, 65535}) {
    SCOPED_TRACE(tenths);
    fixture::BlockBuilder b = ui_test::SmallDatabase();
    b.add_sat({9, tenths, "Far", 0, 9750, 10600, 0, 0, 0, 0, 0, 'W'});
    Load(b);
    const auto before = Block();
    SatEditModel model("Far");
    const SatEditForm form = model.InitialForm();
    EXPECT_EQ(form.degree, std::to_string(tenths / 10) + "," + std::to_string(tenths % 10));
    ASSERT_TRUE(model.Ok(form));
    EXPECT_EQ(Block(), before);
  }
  EXPECT_TRUE(Texts().empty());
}

// The E/W byte is a character of the code page both ways: the box shows the
// stored byte's character, and OK stores the byte of the first typed one.
TEST_F(SatEdit, TheEastWestByteIsACharacterOfTheCodePage) {
  struct Case {
    char stored;
    const char* shown;  // UTF-8
    const char* typed;  // nullptr: left as shown
    int byte;           // -1: refused
  };
  const Case cases[] = {
      {'E', "E", nullptr, 'E'},
      {'W', "W", nullptr, 'W'},
      {'\xE9', "\u00E9", nullptr, 0xE9},
      {'\x80', "\u20AC", nullptr, 0x80},
      {'\0', "", nullptr, 0},
      {'E', "E", "\u00E9", 0xE9},
      {'E', "E", "\u0160", 0x8A},
      {'E', "E", "W\u0141", 'W'},
      {'W', "W", "\u00E9st", 0xE9},
      {'W', "W", "", 'W'},
      {'E', "E", "\u0141", -1},
      {'E', "E", "\u0141W", -1},
      {'E', "E", "\u65E5", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shown) + " typed " + (c.typed ? c.typed : "nothing"));
    messages_.boxes.clear();
    fixture::BlockBuilder b = ui_test::SmallDatabase();
    b.add_sat({9, 50, "Odd", 0, 9750, 10600, 0, 0, 0, 0, 0, c.stored});
    Load(b);
    const auto before = Block();
    SatEditModel model("Odd");
    SatEditForm form = model.InitialForm();
    EXPECT_EQ(form.east_west, c.shown);
    if (c.typed != nullptr) form.east_west = c.typed;
    form.name = "Renamed";
    if (c.byte < 0) {
      EXPECT_FALSE(model.Ok(form));
      EXPECT_EQ(model.refused_field(), SatEditModel::Field::east_west);
      // The message quotes the first character of the typed text.
      const std::string first(WindowTextPrefix(c.typed, 1));
      EXPECT_EQ(Texts(), std::vector<std::string>{"The receiver cannot store these characters: " + first});
      EXPECT_EQ(Block(), before) << "nothing is written, the name neither";
      continue;
    }
    ASSERT_TRUE(model.Ok(form));
    EXPECT_EQ(model.refused_field(), SatEditModel::Field::none);
    // Only the low byte of the slot is compared.
    EXPECT_EQ(Row(3).slot[db::sat_slot::east_west] & 0xFF, static_cast<std::uint32_t>(c.byte));
    EXPECT_EQ(Row(3).name, "Renamed");
    EXPECT_TRUE(Texts().empty());
    // The dialog opened again shows the stored character.
    EXPECT_EQ(SatEditModel("Renamed").InitialForm().east_west,
              c.byte == 0 ? std::string() : NameToWindow(std::string(1, static_cast<char>(c.byte))));
  }
}

// FillDefaults looks up the name typed in the form and sets degree, east/west, both LO selections
// and tone. It also clears DiSEqC and the positioner, which are set to 3 and true first so that
// this is visible.
TEST_F(SatEdit, DefaultsOfThePredefinedSatellites) {
  struct Case {
    const char* name;
    const char* degree;
    const char* east_west;
    int lower_sel;
    int upper_sel;
    int tone;
  };
  const Case cases[] = {
      {"Astra 1", "19,2", "E", 2, 4, 0},
      {"Thor/Intelsat", "0,8", "W", 2, 4, 0},
      {"Koreasat 3", "116,0", "E", 2, 4, 0},
      {"Asiasat 3", "105,5", "E", 1, 1, 2},
      {"SMATV", "0,0", "E", 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SatEditModel model("Astra");
    SatEditForm form = model.InitialForm();
    form.name = c.name;
    form.diseqc = 3;
    form.positioner = true;
    ASSERT_TRUE(model.FillDefaults(form));
    EXPECT_EQ(form.name, c.name) << "the name box is not changed";
    EXPECT_EQ(form.degree, c.degree);
    EXPECT_EQ(form.east_west, c.east_west);
    EXPECT_EQ(form.lower_lo.selection, c.lower_sel);
    EXPECT_EQ(form.upper_lo.selection, c.upper_sel);
    EXPECT_EQ(form.diseqc, 0);
    EXPECT_EQ(form.tone, c.tone);
    EXPECT_FALSE(form.positioner);
  }
  EXPECT_TRUE(Texts().empty());
}

TEST_F(SatEdit, DefaultOfAnUnknownNameChangesNothing) {
  SatEditModel model("Astra");
  SatEditForm form = model.InitialForm();
  // The lookup needs the exact name: a different letter case or a trailing space is not found.
  for (const char* name : {"astra 1", "Astra 1 ", "Nowhere"}) {
    SatEditForm changed = form;
    changed.name = name;
    EXPECT_FALSE(model.FillDefaults(changed));
    EXPECT_EQ(changed.degree, form.degree);
    EXPECT_EQ(changed.lower_lo.selection, form.lower_lo.selection);
  }
  // Each of the three failed lookups shows its own message box.
  EXPECT_EQ(Texts(), std::vector<std::string>(3, "Cannot find predefined sat parameters."));
}

// SMATV's default lower LO selects item 0, and item 0 carries this row's own 5000, so Ok stores
// 5000 and not a list value.
TEST_F(SatEdit, DefaultLowerLoOfZeroSelectsItemZeroWhichKeepsTheOwnValue) {
  fixture::BlockBuilder b = ui_test::SmallDatabase();
  b.add_sat({9, 5, "Odd", 0, 5000, 10600});
  Load(b);
  SatEditModel model("Odd");
  SatEditForm form = model.InitialForm();
  form.name = "SMATV";
  form.lower_lo = LoBoxForm{"5000", 2, "9750"};
  ASSERT_TRUE(model.FillDefaults(form));
  EXPECT_EQ(form.lower_lo.selection, 0);
  EXPECT_EQ(form.lower_lo.text, "5000");
  ASSERT_TRUE(model.Ok(form));
  EXPECT_EQ(Row(3).slot[db::sat_slot::lo_low], 5000u);
  EXPECT_EQ(Row(3).name, "SMATV");
}

TEST_F(SatEdit, RefusalThenCancelLeavesTheBlockAndTheName) {
  const auto before = Block();
  SatEditModel model("Astra");
  SatEditForm form = model.InitialForm();
  form.name = "New name";
  form.upper_lo = Typed("3349");
  // After a refused Ok the model is not called again, as when the user cancels.
  EXPECT_FALSE(model.Ok(form));
  // Cancel: the dialog closes without another call.
  EXPECT_EQ(Block(), before);
  EXPECT_EQ(g_satName, "Astra");
}

}  // namespace

namespace {

// A satellite named with the code page's degree sign (0xB0).
class SatEditNames : public ui_test::DialogTest {
 protected:
  // The base SetUp runs first; the added satellite is row 3.
  void SetUp() override {
    DialogTest::SetUp();
    fixture::BlockBuilder b = ui_test::SmallDatabase();
    b.add_sat({9, 192, "Sat 19.2\xB0" "E"});
    Load(b);
  }
};

TEST_F(SatEditNames, TheNameShowsItsCharactersAndComesBackWhole) {
  SatEditModel model("Sat 19.2\xB0" "E");
  const std::vector<std::uint8_t> before = Block();
  SatEditForm form = model.InitialForm();
  // The form shows the name converted for the window, with the 0xB0 byte as U+00B0, while
  // g_satName keeps the stored bytes.
  EXPECT_EQ(form.name, "Sat 19.2\u00B0E");
  EXPECT_EQ(g_satName, "Sat 19.2\xB0" "E") << "the tree's item is a name as stored";
  ASSERT_TRUE(model.Ok(form));
  // OK on the unchanged form writes the same bytes, so the name goes through the conversion and
  // back without change.
  EXPECT_EQ(Block(), before);
  form.name = "\u0160port \u20AC";
  ASSERT_TRUE(model.Ok(form));
  EXPECT_EQ(g_satName, "\x8Aport \x80");
  EXPECT_TRUE(messages_.boxes.empty());
}

TEST_F(SatEditNames, ANameTheCodePageCannotHoldIsRefusedAndNothingIsWritten) {
  SatEditModel model("Sat 19.2\xB0" "E");
  SatEditForm form = model.InitialForm();
  const std::vector<std::uint8_t> before = Block();
  form.name = "TVP \u0141\u00F3d\u017A";
  form.degree = "13,0";
  EXPECT_FALSE(model.Ok(form));
  EXPECT_EQ(model.refused_field(), SatEditModel::Field::name);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"The receiver cannot store these characters: \u0141 \u017A"}));
  EXPECT_EQ(Block(), before);
  EXPECT_EQ(g_satName, "Sat 19.2\xB0" "E");
  // The same model accepts a corrected name after a refusal, and refused_field goes back to none.
  form.name = "Sat 13\u00B0E";
  EXPECT_TRUE(model.Ok(form));
  EXPECT_EQ(model.refused_field(), SatEditModel::Field::none);
  EXPECT_EQ(g_satName, "Sat 13\xB0" "E");
}

}  // namespace
