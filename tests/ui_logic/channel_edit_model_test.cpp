/*
 * Tests ChannelEditModel, the logic of the program edit dialog, against a real database loaded
 * from a block that is written to a scratch directory. Each test builds a block with
 * fixture::BlockBuilder, loads it into g_database, opens the dialog with SetProgram, takes
 * InitialForm, changes the form and calls Ok or Cancel. It then checks the stored records, the
 * count parameters, the recorded message boxes and the raw block bytes. Refusals must show exactly
 * one message and leave the block byte-for-byte as it was. Accepted edits must store names in the
 * receiver's code page with any character-table byte kept.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/edit_state.h"
#include "database/records.h"
#include "database/stb_database.h"
#include "tests/test_support.h"
#include "tests/ui_logic/logic_test_support.h"
#include "ui_logic/channel_edit_model.h"
#include "ui_logic/number_text.h"
#include "tools/sample_database.h"

namespace {

namespace ps = db::program_slot;
using Edit = std::function<void(ChannelEditForm&)>;

// The small database, plus a provider of exactly 16 characters (row 3) and an
// SCPC TV program 3 "Scpc" with its own PIDs; the radio programs move to 4
// and 5.
fixture::BlockBuilder Fixture() {
  fixture::BlockBuilder b(0x2001100A);
  ui_test::AddSmallSatellites(b);
  b.add_provider("Nord");
  b.add_provider("\x05Kanal");
  b.add_provider("Sued");
  b.add_provider("Sixteen chars 16");
  // The fields are service id, provider index, transponder index, video, audio and PCR PIDs, flags
  // and name, as the initial-form test reads them back. A video PID of 0x7FFF is shown as "Auto".
  b.add_tv({101, 0, 0, 0x7FFF, 0x7FFF, 0x7FFF, 0, "Channel One"});
  b.add_tv({102, 1, 1, 0x1FFF, 300, 301, 0x5, "\x05Zwei"});
  b.add_tv({103, 2, 2, 0, 0, 0, 0, "Drei"});
  b.add_tv({104, 3, 1, 200, 201, 202, 0x2, "Scpc"});
  b.add_radio({105, 0, 0, 0, 0, 0, 0x7, "Radio A"});
  b.add_radio({106, 2, 2, 0, 0, 0, 0, "Radio B"});
  // The first list argument holds TV entries and the second radio entries, all of them program
  // indices. Program 1 is in list 1 only, so its form ticks only the second box.
  b.set_fav(0, {0, 2}, {5});
  b.set_fav(1, {1}, {});
  b.set_fav(8, {2}, {4});
  return b;
}

class ChannelEdit : public ::testing::Test {
 protected:
  // The database is reloaded for every test, so each test edits its own copy.
  // AddingPlacesTheProgramByItsKind calls SetUp again per case for the same reason.
  void SetUp() override {
    ui_test::ResetGlobals();
    Load(Fixture());
  }
  void Load(const fixture::BlockBuilder& builder) {
    // An ASSERT inside a void helper ends only the helper, so a failed load lets the calling test
    // go on against whatever was loaded before.
    ASSERT_EQ(g_database.Load(ui_test::WriteDatabase(dir_.file("db.qcf"), builder)), 0);
  }
  static std::vector<std::uint8_t> Block() {
    // The block of the header's current version is copied, so refusals can be compared byte for
    // byte with a snapshot taken before Ok.
    const std::uint32_t version = g_database.GetHeader()->version;
    const std::uint8_t* p = g_database.GetBlockPtr(version);
    return std::vector<std::uint8_t>(p, p + g_database.GetBlockSize(version));
  }
  static db::table_record Program(int index) {
    // A failed read is reported through EXPECT and still returns the default record, so the test
    // goes on.
    db::table_record rec;
    EXPECT_EQ(g_database.GetRecord(db::TBL_PROGRAM, static_cast<std::uint32_t>(index), rec), 0);
    return rec;
  }
  static std::uint32_t Param(int id) {
    std::uint32_t value = 0;
    EXPECT_EQ(g_database.GetParam(id, value), 0);
    return value;
  }
  static std::string Provider(std::uint32_t index) {
    db::table_record rec;
    EXPECT_EQ(g_database.GetRecord(db::TBL_PROVIDER, index, rec), 0);
    return rec.name;
  }
  // Opens the dialog on the program, applies the edit and presses OK.
  bool OkAfter(int index, int mode, const Edit& edit) {
    model_.SetProgram(index, mode);
    ChannelEditForm form = model_.InitialForm();
    edit(form);
    return model_.Ok(form);
  }

  ui_test::ScratchDir dir_;
  // This records every message box shown, with its text and type, so refusals can be counted and
  // matched.
  testing_support::MessageRecorder messages_;
  ChannelEditModel model_;
};

// Leading blanks and a sign are accepted and trailing text is ignored. Text with no digits gives
// nullopt, and so does anything outside int64, instead of wrapping.
TEST(ReadDecimal, BlanksSignTrailingTextAndOverflow) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> value;
  };
  // "- 1" is refused because a blank separates the sign from the digit. "Auto" is refused, so the
  // dialog's Auto text is never taken as a number.
  const Case cases[] = {
      {"17", 17}, {"  17", 17}, {"\t+17", 17}, {"-1", -1}, {"17abc", 17}, {"0", 0}, {"-0", 0},
      {"", std::nullopt}, {"   ", std::nullopt}, {"abc", std::nullopt}, {"+", std::nullopt},
      {"- 1", std::nullopt}, {"Auto", std::nullopt},
      {"99999999999", 99999999999}, {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN}, {"9223372036854775808", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      // 2^64 + 1 and its negative: a reader that wrapped would give 1 and -1.
      {"18446744073709551617", std::nullopt}, {"-18446744073709551617", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadDecimal(c.text), c.value) << '"' << c.text << '"';
  // ReadDecimalIn also refuses values outside the range. 4294967297 is 2^32 + 1, which a 32-bit
  // read would turn into 1 and accept.
  EXPECT_EQ(ReadDecimalIn("99999999999", 0, 65535), std::nullopt);
  EXPECT_EQ(ReadDecimalIn("4294967297", 0, 65535), std::nullopt) << "never wrapped to 1";
  EXPECT_EQ(ReadDecimalIn("65535", 0, 65535), 65535);
}

TEST_F(ChannelEdit, TheInitialFormShowsTheProgram) {
  model_.SetProgram(1, CH_EDIT_EDIT);
  const ChannelEditForm form = model_.InitialForm();
  EXPECT_EQ(form.caption, "Edit program");
  // Program 1 is stored as "\x05Zwei", and the form shows the name without its leading byte.
  EXPECT_EQ(form.name, "Zwei") << "the character-table byte is hidden";
  EXPECT_EQ(form.provider_text, "Kanal");
  EXPECT_EQ(form.provider_pos, 1);
  EXPECT_EQ(form.satellite_pos, 0);
  EXPECT_EQ(form.transponder_pos, 1);
  // Only the transponders of the program's own satellite are listed. Astra has two, and program 1
  // uses the second.
  EXPECT_EQ(model_.transponders().Texts(), (std::vector<std::string>{"10744", "11836"}));
  EXPECT_EQ(form.service_id, "102");
  EXPECT_TRUE(form.scrambled && form.locked && !form.scpc && !form.user);
  EXPECT_FALSE(form.pids_enabled);
  // 0x1FFF is shown as "Reserved". The PID edits are disabled because the program is not SCPC.
  EXPECT_EQ(form.video_pid, "Reserved");
  EXPECT_EQ(form.audio_pid, "300");
  EXPECT_TRUE(form.tv && !form.radio && !form.kind_enabled);
  EXPECT_EQ(form.fav, (std::array<bool, 9>{false, true}));

  model_.SetProgram(3, CH_EDIT_EDIT);
  const ChannelEditForm scpc = model_.InitialForm();
  EXPECT_TRUE(scpc.scpc && scpc.pids_enabled);
  EXPECT_EQ(scpc.video_pid + " " + scpc.audio_pid + " " + scpc.pcr_pid, "200 201 202");
  // The 16-character provider is shown whole in the form.
  EXPECT_EQ(scpc.provider_text, "Sixteen chars 16");

  model_.SetProgram(0, CH_EDIT_EDIT);
  EXPECT_EQ(model_.InitialForm().video_pid, "Auto");
}

TEST_F(ChannelEdit, AddingTakesTheKindFromTheModeAndTheSelectionFromTheTree) {
  struct Case {
    std::uint32_t filter;
    std::string parent, item;
    int row;
    bool tv, radio, enabled;
    int satellite, transponder, provider;
  };
  // In the combined mode the kind follows the part of the clicked row and can be changed; row 4 is
  // radio and row 2 is TV. A TV-only or radio-only view fixes the kind and disables the buttons. A
  // transponder item preselects its satellite and transponder, and a satellite item preselects its
  // first transponder.
  const Case cases[] = {
      {VF_TV_RADIO, "", "Satellites", 4, false, true, true, 0, 0, -1},  // row 0 stands on Astra
      {VF_TV | VF_PROGRAMS, "Astra", "11836", 0, true, false, false, 0, 1, -1},
      {VF_RADIO | VF_PROGRAMS, "Satellites", "Hot Bird", 4, false, true, false, 1, 0, -1},
      {VF_TV_RADIO | VF_PROGRAMS, "Providers", "Sued", 2, true, false, true, 1, -1, 2},
  };
  for (const Case& c : cases) {
    g_viewFilter = c.filter;
    g_selParentName = c.parent;
    g_selItemName = c.item;
    model_.SetProgram(c.row, CH_EDIT_ADD);
    const ChannelEditForm form = model_.InitialForm();
    EXPECT_EQ(form.caption, "Add program");
    EXPECT_EQ(form.name, "");
    EXPECT_EQ(form.service_id, "0");
    EXPECT_EQ(form.video_pid, "Auto");
    EXPECT_EQ(form.tv, c.tv) << c.item;
    EXPECT_EQ(form.radio, c.radio) << c.item;
    EXPECT_EQ(form.kind_enabled, c.enabled) << c.item;
    EXPECT_EQ(form.satellite_pos, c.satellite) << c.item;
    EXPECT_EQ(form.transponder_pos, c.transponder) << c.item;
    EXPECT_EQ(form.provider_pos, c.provider) << c.item;
  }
}

// Hot Bird's only transponder has index 2 in the transponder table, so accepting the change stores
// ts_index 2.
TEST_F(ChannelEdit, ChangingTheSatelliteChoosesItsFirstTransponder) {
  model_.SetProgram(0, CH_EDIT_EDIT);
  ChannelEditForm form = model_.InitialForm();
  form.satellite_pos = 1;
  model_.OnSelchangeSatellite(form);
  EXPECT_EQ(model_.transponders().Texts(), (std::vector<std::string>{"10992"}));
  EXPECT_EQ(form.transponder_pos, 0);
  ASSERT_TRUE(model_.Ok(form));
  EXPECT_EQ(Program(0).slot[ps::ts_index], 2u);

  // The form from the first session is reused here: a new SetProgram reloads the lists, and the
  // satellite change is then applied to satellite 2, which has none.
  form.satellite_pos = 2;
  model_.SetProgram(0, CH_EDIT_EDIT);
  model_.OnSelchangeSatellite(form);
  EXPECT_EQ(form.transponder_pos, -1) << "a satellite without transponders leaves no choice";
}

// OnScpc is static and acts on the form alone. Turning SCPC on enables the PID edits and fills
// each with "0"; turning it off disables them and shows "Auto".
TEST_F(ChannelEdit, ScpcSwitchesThePidEdits) {
  ChannelEditForm form;
  form.scpc = true;
  ChannelEditModel::OnScpc(form);
  EXPECT_TRUE(form.pids_enabled);
  EXPECT_EQ(form.video_pid + form.audio_pid + form.pcr_pid, "000");
  form.scpc = false;
  ChannelEditModel::OnScpc(form);
  EXPECT_FALSE(form.pids_enabled);
  EXPECT_EQ(form.pcr_pid, "Auto");
}

// Every refusal shows its one message and leaves the whole block as it was.
TEST_F(ChannelEdit, RefusalsShowTheirTextAndWriteNothing) {
  struct Case {
    const char* what;
    int index;
    int mode;
    Edit edit;
    const char* text;
    unsigned type;
  };
  // Every case also types a new provider, so any write that got past the checks would show up as
  // an appended provider row in the block compare.
  const auto scpc = [](const char* v, const char* a, const char* p) {
    return [=](ChannelEditForm& f) {
      f.scpc = true;
      f.video_pid = v;
      f.audio_pid = a;
      f.pcr_pid = p;
      f.provider_text = "A new one";  // would be appended by an OK that passed
    };
  };
  const auto service = [](const char* s) {
    return [=](ChannelEditForm& f) {
      f.service_id = s;
      f.provider_text = "A new one";
    };
  };
  // The cases give the accepted ranges: PIDs 17..8190 and service ids 0..65535. "Auto" in any
  // letter case and "reserved" for video get their own message with type 0, not the error icon.
  // "Reserved" typed for audio gets the audio error.
  const unsigned stop = platform::MB_ICONERROR;
  const Case cases[] = {
      {"video 16", 0, CH_EDIT_EDIT, scpc("16", "17", "17"), kVideoPidText, stop},
      {"video 8191", 0, CH_EDIT_EDIT, scpc("8191", "17", "17"), kVideoPidText, stop},
      {"audio 16", 0, CH_EDIT_EDIT, scpc("17", "16", "17"), kAudioPidText, stop},
      {"pcr 8191", 0, CH_EDIT_EDIT, scpc("17", "17", "8191"), kPcrPidText, stop},
      {"pcr empty", 0, CH_EDIT_EDIT, scpc("17", "17", ""), kPcrPidText, stop},
      {"audio blank", 0, CH_EDIT_EDIT, scpc("17", " ", "17"), kAudioPidText, stop},
      {"video letters", 0, CH_EDIT_EDIT, scpc("x17", "17", "17"), kVideoPidText, stop},
      {"video too long", 0, CH_EDIT_EDIT, scpc("99999999999", "17", "17"), kVideoPidText, stop},
      {"video auto", 0, CH_EDIT_EDIT, scpc("Auto", "17", "17"), kPidAutoText, 0},
      {"pcr AUTO", 0, CH_EDIT_EDIT, scpc("17", "17", "AUTO"), kPidAutoText, 0},
      {"video reserved", 0, CH_EDIT_EDIT, scpc("reserved", "17", "17"), kPidReservedText, 0},
      {"audio reserved", 0, CH_EDIT_EDIT, scpc("17", "Reserved", "17"), kAudioPidText, stop},
      {"service 65536", 0, CH_EDIT_EDIT, service("65536"), kServiceIdText, stop},
      {"service -1", 0, CH_EDIT_EDIT, service("-1"), kServiceIdText, stop},
      {"service empty", 0, CH_EDIT_EDIT, service(""), kServiceIdText, stop},
      {"service letters", 0, CH_EDIT_EDIT, service("id"), kServiceIdText, stop},
      {"service too long", 0, CH_EDIT_EDIT, service("99999999999"), kServiceIdText, stop},
      {"service wraps", 0, CH_EDIT_EDIT, service("4294967297"), kServiceIdText, stop},
      {"add without transponder", 2, CH_EDIT_ADD,
       [](ChannelEditForm& f) {
         f.satellite_pos = 2;
         f.transponder_pos = -1;
         f.provider_text = "A new one";
       },
       kNoTransponderText, stop},
  };
  for (const Case& c : cases) {
    messages_.boxes.clear();
    const std::vector<std::uint8_t> before = Block();
    // The dialog on program 2, which Satellite 2 does not carry, is used for the Add case with no
    // transponder chosen.
    EXPECT_FALSE(OkAfter(c.index, c.mode, c.edit)) << c.what;
    ASSERT_EQ(messages_.boxes.size(), 1u) << c.what;
    EXPECT_EQ(messages_.boxes[0].text, c.text) << c.what;
    EXPECT_EQ(messages_.boxes[0].type, c.type) << c.what;
    EXPECT_TRUE(Block() == before) << c.what << ": the block changed";
    // Neither model flag may be set by a refused OK.
    EXPECT_FALSE(model_.database_changed()) << c.what;
    EXPECT_FALSE(model_.stored()) << c.what;
  }
}

// Both ends of the PID range and of the service-id range must be stored as typed. " +4000 kbit"
// reads as 4000 because the reader skips blanks, takes the sign and ignores trailing text.
TEST_F(ChannelEdit, PidAndServiceIdBoundariesAreStored) {
  struct Case {
    const char* video;
    const char* audio;
    const char* pcr;
    const char* service;
    std::uint32_t v, a, p, s;
  };
  const Case cases[] = {
      {"17", "8190", " +4000 kbit", "65535", 17, 8190, 4000, 65535},
      {"8190", "17", "17", "0", 8190, 17, 17, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(OkAfter(0, CH_EDIT_EDIT, [&](ChannelEditForm& f) {
      f.scpc = true;
      f.video_pid = c.video;
      f.audio_pid = c.audio;
      f.pcr_pid = c.pcr;
      f.service_id = c.service;
    })) << c.video;
    const db::table_record rec = Program(0);
    EXPECT_EQ(rec.slot[ps::video_pid], c.v);
    EXPECT_EQ(rec.slot[ps::audio_pid], c.a);
    EXPECT_EQ(rec.slot[ps::pcr_pid], c.p);
    EXPECT_EQ(rec.slot[ps::service_id], c.s);
    EXPECT_EQ(rec.slot[ps::flags] & db::PF_SCPC, db::PF_SCPC);
  }
  // Without SCPC the disabled edits are not read: the PIDs stay.
  ASSERT_TRUE(OkAfter(1, CH_EDIT_EDIT, [](ChannelEditForm& f) { f.video_pid = "garbage"; }));
  EXPECT_EQ(Program(1).slot[ps::video_pid], 0x1FFFu);
  EXPECT_EQ(Program(1).slot[ps::audio_pid], 300u);
  EXPECT_TRUE(messages_.boxes.empty());
}

TEST_F(ChannelEdit, NamesKeepTheirTableByteAndFifteenBytes) {
  // A changed name is cut to 15 bytes in total. Program 1 keeps its table byte, so only 14 letters
  // fit; program 0 has none and keeps 15.
  ASSERT_TRUE(OkAfter(1, CH_EDIT_EDIT, [](ChannelEditForm& f) { f.name = "ABCDEFGHIJKLMNOPQRST"; }));
  EXPECT_EQ(Program(1).name, "\x05" "ABCDEFGHIJKLMN");
  ASSERT_TRUE(OkAfter(0, CH_EDIT_EDIT, [](ChannelEditForm& f) { f.name = "ABCDEFGHIJKLMNOPQRST"; }));
  EXPECT_EQ(Program(0).name, "ABCDEFGHIJKLMNO");

  // The last table byte, 0x1F, and the first byte that is text, a blank.
  struct Case {
    const char* stored;
    const char* shown;
    const char* after;  // stored after typing "ABCDEFGHIJKLMNOPQRST"
  };
  const Case cases[] = {
      {"\x1F" "Grenze", "Grenze", "\x1F" "ABCDEFGHIJKLMN"},
      {" Leer", " Leer", "ABCDEFGHIJKLMNO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    fixture::BlockBuilder b = Fixture();
    // The four TV and two radio programs come first, so this appended radio program is index 6.
    b.add_radio({107, 0, 0, 0, 0, 0, 0, c.stored});
    Load(b);
    model_.SetProgram(6, CH_EDIT_EDIT);
    ChannelEditForm form = model_.InitialForm();
    EXPECT_EQ(form.name, c.shown);
    form.name = "ABCDEFGHIJKLMNOPQRST";
    ASSERT_TRUE(model_.Ok(form));
    EXPECT_EQ(Program(6).name, c.after);
  }
}

// A name left exactly as the dialog showed it, or typed again identically, is written back whole
// even at 16 bytes. Any change cuts it to 15 bytes, counting a table byte.
TEST_F(ChannelEdit, AnUntouchedNameIsWrittenBackWhole) {
  // Full names: 16 characters, and a character-table byte with 15.
  const std::string sixteen = "ExactlySixteen16";
  const std::string tabled = "\x05" "FifteenAfterByt";
  const std::string radio = "Radio of sixteen";
  fixture::BlockBuilder b(0x2001100A);
  ui_test::AddSmallSatellites(b);
  b.add_provider("Nord");
  b.add_tv({101, 0, 0, 0, 0, 0, 0, sixteen});
  b.add_tv({102, 0, 1, 0, 0, 0, 0, tabled});
  b.add_radio({103, 0, 2, 0, 0, 0, 0, radio});
  struct Case {
    const char* what;
    int index;
    std::function<void(std::string&)> change;  // nullptr: the name is not touched
    std::string stored;
  };
  const Case cases[] = {
      {"16 characters", 0, nullptr, sixteen},
      {"byte and 15 characters", 1, nullptr, tabled},
      {"16 characters of a radio program", 2, nullptr, radio},
      {"typed again as it stands", 0, [](std::string& n) { n = "ExactlySixteen16"; }, sixteen},
      {"one letter changed", 0, [](std::string& n) { n[0] = 'e'; }, "exactlySixteen1"},
      {"one letter changed after the byte", 1, [](std::string& n) { n[0] = 'f'; }, "\x05" "fifteenAfterBy"},
      {"shortened", 2, [](std::string& n) { n.resize(5); }, "Radio"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(b);
    model_.SetProgram(c.index, CH_EDIT_EDIT);
    ChannelEditForm form = model_.InitialForm();
    // Index 1 shows 15 characters because the table byte is hidden from the form.
    EXPECT_EQ(form.name.size(), c.index == 1 ? 15u : 16u) << "the dialog shows the whole name";
    if (c.change) c.change(form.name);
    ASSERT_TRUE(model_.Ok(form));
    EXPECT_EQ(Program(c.index).name, c.stored);
  }
  EXPECT_TRUE(messages_.boxes.empty());
}

// The cases run one after another on the same database. "sued" is appended as row 4, and the
// 20-character name then becomes row 5, cut to 15 characters. Matching compares against the shown
// name, so "Kanal" finds the row stored as "\x05Kanal". Matching is case-sensitive.
TEST_F(ChannelEdit, TypedProvidersMatchExactlyOrAreAppended) {
  struct Case {
    const char* typed;
    std::uint32_t index;      // the program's provider afterwards
    std::uint32_t providers;  // provider count afterwards
    const char* stored;       // the provider's stored name
  };
  const Case cases[] = {
      {"Sued", 2, 4, "Sued"},
      {"Kanal", 1, 4, "\x05Kanal"},
      {"Sixteen chars 16", 3, 4, "Sixteen chars 16"},  // whole, never cut to 15
      {"sued", 4, 5, "sued"},                          // other case: a new provider
      {"A provider of twenty", 5, 6, "A provider of t"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(OkAfter(0, CH_EDIT_EDIT, [&](ChannelEditForm& f) { f.provider_text = c.typed; })) << c.typed;
    EXPECT_EQ(Program(0).slot[ps::provider_index], c.index) << c.typed;
    EXPECT_EQ(Param(db::PAR_PROVIDER_COUNT), c.providers) << c.typed;
    EXPECT_EQ(Provider(c.index), c.stored) << c.typed;
  }
}

TEST_F(ChannelEdit, AddingPlacesTheProgramByItsKind) {
  struct Case {
    int row;
    bool tv;
    int expected_index;
    std::uint32_t tv_count;
  };
  // Worked on 4 TV and 2 radio programs. TV asked for on radio row 4 goes to index 0, and the TV
  // count becomes 5. Radio asked for on TV row 1 goes to index 4, the first radio place, and the
  // TV count stays 4. A kind matching the row's part is inserted at that row.
  const Case cases[] = {
      {4, true, 0, 5},    // TV asked for on a radio row: at the top
      {1, false, 4, 4},   // radio asked for on a TV row: the first radio place
      {2, true, 2, 5},
      {5, false, 5, 4},
  };
  for (const Case& c : cases) {
    // Each case must start from the six-program fixture, so SetUp reloads it and resets the
    // globals.
    SetUp();
    g_viewFilter = VF_TV_RADIO | VF_PROGRAMS;
    ASSERT_TRUE(OkAfter(c.row, CH_EDIT_ADD, [&](ChannelEditForm& f) {
      f.name = "New";
      f.tv = c.tv;
      f.radio = !c.tv;
      f.provider_text = "Nord";
      f.transponder_pos = 0;
      f.fav[2] = true;
    })) << c.row;
    EXPECT_EQ(Param(db::PAR_PROGRAM_COUNT), 7u);
    EXPECT_EQ(Param(db::PAR_TV_COUNT), c.tv_count) << c.row;
    const db::table_record rec = Program(c.expected_index);
    EXPECT_EQ(rec.name, "New") << c.row;
    EXPECT_EQ(rec.slot[ps::video_pid], 0u);
    EXPECT_EQ(ChannelEditModel::IsInFavourite(c.expected_index, 2), 1) << c.row;
    // The model is expected to use g_newProgramKind for the insert and then set it back to -1.
    EXPECT_EQ(g_newProgramKind, -1) << "the insert consumed the kind";
  }
}

TEST_F(ChannelEdit, KindChangesFromTvToRadioAndBackFollowTheTable) {
  // An edit keeps the kind (the buttons are disabled); a radio program added
  // and then a TV program added keep the TV programs first.
  g_viewFilter = VF_RADIO | VF_PROGRAMS;
  // In the radio view the new program goes to index 4, the first radio place, and the TV count
  // stays 4.
  ASSERT_TRUE(OkAfter(0, CH_EDIT_ADD, [](ChannelEditForm& f) { f.provider_text = "Nord"; }));
  EXPECT_EQ(Program(4).slot[ps::service_id], 0u);
  EXPECT_EQ(Param(db::PAR_TV_COUNT), 4u);
  g_viewFilter = VF_TV | VF_PROGRAMS;
  // Row 6 is a radio row, so the TV program goes to the top. Channel One moves from 0 to 1 and the
  // TV count becomes 5.
  ASSERT_TRUE(OkAfter(6, CH_EDIT_ADD, [](ChannelEditForm& f) {
    f.provider_text = "Nord";
    f.transponder_pos = 0;
  }));
  EXPECT_EQ(Param(db::PAR_TV_COUNT), 5u);
  EXPECT_EQ(Program(0).slot[ps::service_id], 0u);
  EXPECT_EQ(Program(1).name, "Channel One");
}

TEST_F(ChannelEdit, FavouriteListsAreGainedAndLost) {
  // Program 0 leaves list 0 and joins lists 3 and 8.
  ASSERT_TRUE(OkAfter(0, CH_EDIT_EDIT, [](ChannelEditForm& f) {
    f.fav[0] = false;
    f.fav[3] = true;
    f.fav[8] = true;
  }));
  std::vector<int> held;
  for (int k = 0; k < 9; ++k) held.push_back(ChannelEditModel::IsInFavourite(0, k));
  EXPECT_EQ(held, (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 0, 1}));
  // Leaving a list removes only this program's entry; program 2 stays in list 0.
  EXPECT_EQ(ChannelEditModel::IsInFavourite(2, 0), 1) << "the list's other entries stay";
}

TEST_F(ChannelEdit, AProgramInAFullListIsSavedWhileANewEntryIsRefused) {
  fixture::BlockBuilder b = Fixture();
  // List 4 gets 199 entries, the first program 0 and the rest program 2. A rename of program 0
  // must keep its membership and raise no message.
  std::vector<std::uint16_t> full(199, 2);
  full[0] = 0;
  b.set_fav(4, full, {});
  Load(b);
  ASSERT_TRUE(OkAfter(0, CH_EDIT_EDIT, [](ChannelEditForm& f) { f.name = "Renamed"; }));
  EXPECT_EQ(Program(0).name, "Renamed");
  EXPECT_TRUE(messages_.boxes.empty());
  EXPECT_EQ(ChannelEditModel::IsInFavourite(0, 4), 1);
}

// A table that has no room refuses the OK before anything is written: the
// database stays as it was, the dialog keeps its lists, and after the user
// changes what was refused the same dialog stores the program.
TEST_F(ChannelEdit, ARefusalForWantOfRoomWritesNothingAndTheDialogCanBeConfirmedAfterIt) {
  struct Case {
    const char* what;
    std::function<void(fixture::BlockBuilder&)> fill;
    int index;
    int mode;
    Edit edit;
    std::string text;
    Edit mend;  // what the user changes to be accepted; none: cancel
  };
  // Entries alternate between programs 0 and 2, so the list reaches 200 without program 1. Ticking
  // it for program 1 would need a new entry.
  const auto full_fav = [](fixture::BlockBuilder& b) {
    std::vector<std::uint16_t> entries(200, 0);
    for (std::size_t j = 0; j < entries.size(); ++j) entries[j] = j % 2 == 0 ? 0 : 2;  // never program 1
    b.set_fav(6, entries, {});
  };
  // Each provider with a program of its own: a load purges the unused ones.
  const auto full_providers = [](fixture::BlockBuilder& b) {
    while (b.provider_count() < db::kMaxProviders) {
      const auto provider = static_cast<std::uint16_t>(b.add_provider("Filler " + std::to_string(b.provider_count())));
      b.add_radio({900, provider, 0, 0, 0, 0, 0, "Filler"});
    }
  };
  const auto full_programs = [](fixture::BlockBuilder& b) {
    while (b.tv_count() + b.radio_count() < db::kMaxPrograms) b.add_radio({900, 0, 0, 0, 0, 0, 0, "Filler"});
  };
  // Every field is changed, so a write of any part before the refusal would show up in the block
  // and checksum compares.
  const auto change_all = [](ChannelEditForm& f) {
    f.name = "Changed";
    f.provider_text = "Sued";
    f.transponder_pos = 1;
    f.scpc = true;
    f.video_pid = "300";
    f.audio_pid = "301";
    f.pcr_pid = "302";
    f.service_id = "4711";
  };
  const Case cases[] = {
      {"a full favourite list joined", full_fav, 1, CH_EDIT_EDIT,
       [&](ChannelEditForm& f) {
         change_all(f);
         f.fav[6] = true;
       },
       "The favourite list FAV7 is full (200 programs). Remove a program from it first.",
       [](ChannelEditForm& f) { f.fav[6] = false; }},
      {"a typed provider with the provider table full", full_providers, 1, CH_EDIT_EDIT,
       [&](ChannelEditForm& f) {
         change_all(f);
         f.provider_text = "Brand new";
       },
       "The provider table is full (400 providers). Choose a provider from the list.",
       [](ChannelEditForm& f) { f.provider_text = "Sued"; }},
      {"an empty provider on Add with the provider table full", full_providers, 1, CH_EDIT_ADD,
       [](ChannelEditForm& f) {
         f.name = "New";
         f.transponder_pos = 0;
       },
       "The provider table is full (400 providers). Choose a provider from the list.",
       [](ChannelEditForm& f) { f.provider_text = "Nord"; }},
      {"Add with the program table full", full_programs, 1, CH_EDIT_ADD,
       [](ChannelEditForm& f) {
         f.name = "New";
         f.transponder_pos = 0;
         f.provider_text = "Brand new";
         f.fav[2] = true;
       },
       "The program table is full (4000 programs). Delete a program first.", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::BlockBuilder b = Fixture();
    c.fill(b);
    Load(b);
    g_newProgramKind = -1;  // an earlier case's edit leaves its kind
    const std::vector<std::uint8_t> before = Block();
    // The header's byte sum is checked too, since a renewed checksum would change the block even
    // if the tables did not.
    const std::uint16_t byte_sum = g_database.GetHeader()->byte_sum;
    const std::uint32_t provider_count = Param(db::PAR_PROVIDER_COUNT);
    messages_.boxes.clear();
    model_.SetProgram(c.index, c.mode);
    ChannelEditForm form = model_.InitialForm();
    c.edit(form);
    // The lists are read after the edit, so a refusal that rebuilt or emptied them would fail the
    // compares below.
    const std::vector<std::string> satellites = model_.satellites().Texts();
    const std::vector<std::string> providers = model_.providers().Texts();
    const std::vector<std::string> transponders = model_.transponders().Texts();

    EXPECT_FALSE(model_.Ok(form));
    ASSERT_EQ(messages_.boxes.size(), 1u);
    EXPECT_EQ(messages_.boxes[0].text, c.text);
    EXPECT_TRUE(Block() == before) << "the block changed";
    EXPECT_EQ(g_database.GetHeader()->byte_sum, byte_sum);
    EXPECT_FALSE(model_.database_changed());
    EXPECT_FALSE(model_.stored());
    EXPECT_EQ(model_.satellites().Texts(), satellites) << "the lists are kept";
    EXPECT_EQ(model_.providers().Texts(), providers);
    EXPECT_EQ(model_.transponders().Texts(), transponders);
    EXPECT_EQ(g_newProgramKind, -1);

    // The program-table case has no mend: the dialog is cancelled and must still leave the block
    // as it was.
    if (!c.mend) {
      model_.Cancel();
      EXPECT_TRUE(Block() == before);
      continue;
    }
    // The mend is applied to the refused form and Ok is called again without a new SetProgram, so
    // the model must still hold its lists and state after the refusal.
    c.mend(form);
    messages_.boxes.clear();
    ASSERT_TRUE(model_.Ok(form)) << "the same dialog takes the mended form";
    EXPECT_TRUE(messages_.boxes.empty());
    EXPECT_TRUE(model_.stored());
    int index = c.index;
    // An Add stores the program at a place chosen by its kind, so the new row is found by its
    // name.
    if (c.mode == CH_EDIT_ADD) {
      for (index = 0; index < static_cast<int>(Param(db::PAR_PROGRAM_COUNT)) && Program(index).name != "New";) {
        ++index;
      }
    }
    const db::table_record stored = Program(index);
    // Program 1 keeps its \x05 table byte in front of the changed name.
    EXPECT_EQ(stored.name, c.mode == CH_EDIT_ADD ? "New" : "\x05" "Changed");
    EXPECT_EQ(Provider(stored.slot[ps::provider_index]), form.provider_text);
    // Each mend picks a provider that is already listed, so the provider count must not grow.
    EXPECT_EQ(Param(db::PAR_PROVIDER_COUNT), provider_count) << "a listed provider: none appended";
    for (int k = 0; k < kFavouriteChecks; ++k) {
      EXPECT_EQ(ChannelEditModel::IsInFavourite(index, k) == 1, form.fav[static_cast<std::size_t>(k)]) << k;
    }
  }
}

TEST_F(ChannelEdit, AWriteRefusedAfterTheChecksIsUndoneAndTheDialogKeepsItsLists) {
  struct Case {
    const char* what;
    int index;
    int mode;
    std::uint32_t deleted_before_ok;  // programs deleted while the dialog is open
    const char* provider;
    std::vector<std::string> texts;
  };
  // Three programs are deleted while the dialog is open, leaving 3, so index 5 no longer exists
  // when Ok writes. The message repeats the database error and adds that nothing was stored.
  const Case cases[] = {
      {"edit of an index beyond the count", 5, CH_EDIT_EDIT, 3, "Nord",
       {"Error: 501->(-3)\nThe program table refused the change. Nothing of it was stored."}},
      {"the same after a typed provider was appended", 5, CH_EDIT_EDIT, 3, "Brand new",
       {"Error: 501->(-3)\nThe program table refused the change. Nothing of it was stored."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::BlockBuilder b = Fixture();
    Load(b);
    model_.SetProgram(c.index, c.mode);
    ChannelEditForm form = model_.InitialForm();
    for (std::uint32_t i = 0; i < c.deleted_before_ok; ++i) {
      ASSERT_EQ(g_database.EditRecord(db::TBL_PROGRAM, db::OP_DELETE, 0, {}), 0);
    }
    form.provider_text = c.provider;
    // The favourite changes, and in the second case the appended provider, are writes the model
    // makes besides the program write. The block compare shows that they are all undone when the
    // program write is refused.
    form.fav[3] = true;  // "FAV4" holds no program
    form.fav[0] = !form.fav[0];
    messages_.boxes.clear();
    const std::vector<std::uint8_t> before = Block();
    const std::uint16_t byte_sum = g_database.GetHeader()->byte_sum;
    const std::vector<std::string> transponders = model_.transponders().Texts();

    EXPECT_FALSE(model_.Ok(form));
    std::vector<std::string> texts;
    for (const auto& box : messages_.boxes) texts.push_back(box.text);
    EXPECT_EQ(texts, c.texts);
    EXPECT_TRUE(Block() == before) << "a write of the refused OK stayed";
    EXPECT_EQ(g_database.GetHeader()->byte_sum, byte_sum);
    EXPECT_FALSE(model_.stored());
    EXPECT_FALSE(model_.database_changed());
    EXPECT_EQ(model_.transponders().Texts(), transponders) << "the lists are kept";
    EXPECT_EQ(g_newProgramKind, -1);
  }
}

// Every program of the databases that make_sample_db writes, opened in the
// dialog and confirmed as the dialog shows it, is accepted and leaves the
// tables as they were: every program of the small one, every tenth of
// --full's (each dialog reads all 1500 transponders there), and every SCPC
// program of --full's has the PIDs the dialog takes.
TEST_F(ChannelEdit, EveryProgramOfTheSampleDatabasesIsAcceptedUnchanged) {
  struct Case {
    const char* what;
    fixture::BlockBuilder database;
    std::uint32_t step;
  };
  const Case cases[] = {
      {"the sample", fixture::sample_database(0x2001100A), 1},
      {"the full sample", fixture::full_database(0x2001100A, 1), 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.database);
    const std::uint32_t count = Param(db::PAR_PROGRAM_COUNT);
    int scpc = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      const db::table_record p = Program(static_cast<int>(i));
      if ((p.slot[ps::flags] & db::PF_SCPC) == 0) continue;
      ++scpc;
      // The loop counts the SCPC programs and checks that each of their PIDs lies in the 17..8190
      // range that the dialog accepts.
      for (const int slot : {ps::video_pid, ps::audio_pid, ps::pcr_pid}) {
        const std::uint32_t pid = p.slot[static_cast<std::size_t>(slot)];
        EXPECT_TRUE(pid >= 17 && pid <= 8190) << "program " << i << " PID " << pid;
      }
    }
    EXPECT_EQ(scpc > 0, c.step > 1) << "the full sample has SCPC programs, the small one none";
    // The block as the first OK leaves it (checksum and edited mark renewed);
    // no OK may change it after that.
    ASSERT_TRUE(OkAfter(0, CH_EDIT_EDIT, [](ChannelEditForm&) {}));
    const std::vector<std::uint8_t> before = Block();
    int refused = 0;
    // The walk stops after five refusals so a broken model does not flood the output. The full
    // sample is sampled every tenth program.
    for (std::uint32_t i = 0; i < count && refused < 5; i += c.step) {
      messages_.boxes.clear();
      if (!OkAfter(static_cast<int>(i), CH_EDIT_EDIT, [](ChannelEditForm&) {}) || !messages_.boxes.empty()) {
        ++refused;
        ADD_FAILURE() << "program " << i << " refused: "
                      << (messages_.boxes.empty() ? "" : messages_.boxes[0].text);
      }
    }
    EXPECT_TRUE(Block() == before) << "an unchanged OK changed the tables";
  }
}

// Typed changes, including a new provider, must not reach the database on Cancel, and Cancel must
// still empty all three lists.
TEST_F(ChannelEdit, CancelWritesNothingAndReleasesTheLists) {
  const std::vector<std::uint8_t> before = Block();
  model_.SetProgram(0, CH_EDIT_EDIT);
  ChannelEditForm form = model_.InitialForm();
  form.name = "Changed";
  form.provider_text = "Brand new";
  form.fav[5] = true;
  model_.Cancel();
  EXPECT_TRUE(Block() == before);
  EXPECT_FALSE(model_.database_changed());
  EXPECT_TRUE(model_.satellites().empty() && model_.providers().empty() && model_.transponders().empty());
}

TEST_F(ChannelEdit, AnOkThatPassesRenewsTheChecksumAndReleasesTheLists) {
  ASSERT_TRUE(OkAfter(2, CH_EDIT_EDIT, [](ChannelEditForm& f) { f.service_id = "7"; }));
  const std::vector<std::uint8_t> block = Block();
  // The checksum is the little-endian 32-bit word at byte 8, and it must match the checksum
  // computed over the block.
  EXPECT_EQ(fixture::le32_at(block, 8), fixture::checksum_of(block));
  EXPECT_TRUE(model_.providers().empty());
  EXPECT_TRUE(model_.database_changed());
  EXPECT_TRUE(model_.stored());
}

TEST_F(ChannelEdit, AFailedReadWhileSettingUpIsReportedAndLeavesEmptyLists) {
  // Program 99 is past the count, so the read fails while the dialog is set up. The database error
  // is shown and the lists stay empty.
  model_.SetProgram(99, CH_EDIT_EDIT);
  ASSERT_EQ(messages_.boxes.size(), 1u);
  EXPECT_EQ(messages_.boxes[0].text, "Error: 501->(-3)");
  EXPECT_TRUE(model_.satellites().empty());
  const std::vector<std::uint8_t> before = Block();
  // With no transponder listed, an OK on the initial form is refused and writes nothing.
  EXPECT_FALSE(model_.Ok(model_.InitialForm())) << "no transponder to store the program on";
  EXPECT_TRUE(Block() == before);
}

}  // namespace

namespace {

// The second OK finds the row the first appended by the name cut as it was
// stored, shown as the window shows it: an accented character before the
// cut is one byte in the table and two in the window text.
TEST_F(ChannelEdit, ALongProviderTypedForTwoProgramsIsAppendedOnce) {
  struct Case {
    const char* typed;   // UTF-8, more than 15 characters
    const char* cut;     // the first 15, as the window shows them
    const char* stored;  // the same in the code page
  };
  const Case cases[] = {
      {"A provider of twenty", "A provider of t", "A provider of t"},
      {"T\u00E9l\u00E9vision Fran\u00E7aise", "T\u00E9l\u00E9vision Fran", "T\xE9l\xE9vision Fran"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case starts again from the fixture, so the new row is the first row past the original
    // providers in both cases.
    ui_test::ResetGlobals();
    Load(Fixture());
    const std::uint32_t providers = Param(db::PAR_PROVIDER_COUNT);
    // Programs 0 and 2 get the same typed text. The second OK must find the row the first one
    // appended and not append another.
    for (int index : {0, 2}) {
      ASSERT_TRUE(OkAfter(index, CH_EDIT_EDIT, [&c](ChannelEditForm& f) { f.provider_text = c.typed; }));
    }
    EXPECT_EQ(Param(db::PAR_PROVIDER_COUNT), providers + 1) << "one provider row";
    EXPECT_EQ(Provider(providers), c.stored);
    EXPECT_EQ(Program(0).slot[ps::provider_index], providers);
    EXPECT_EQ(Program(2).slot[ps::provider_index], providers) << "both programs under it";
    // Typed again cut as stored, it finds the same row.
    ASSERT_TRUE(OkAfter(1, CH_EDIT_EDIT, [&c](ChannelEditForm& f) { f.provider_text = c.cut; }));
    EXPECT_EQ(Param(db::PAR_PROVIDER_COUNT), providers + 1);
    EXPECT_EQ(Program(1).slot[ps::provider_index], providers);
  }
  EXPECT_TRUE(messages_.boxes.empty());
}

// Names holding 0x80, 0x81 (undefined in the code page), 0x8A, 0xB0, 0xE9
// and 0xFF.
fixture::BlockBuilder CodePageNames() {
  fixture::BlockBuilder b(0x2001100A);
  b.add_sat({1, 192, "Sat 19.2\xB0" "E"});
  b.add_transponder({1, 0, 0, 5, 1, 1, 1, 10744, 22000});
  b.add_provider("\x80uro \x81\x8A");
  b.add_provider("Caf\xE9");
  b.add_tv({101, 0, 0, 0, 0, 0, 0, "\x8Aport \xE9\xFF"});
  b.add_tv({102, 1, 0, 0, 0, 0, 0, "\x05" "Caf\xE9 \x80\x81"});
  return b;
}

TEST_F(ChannelEdit, NamesShowTheirCodePageCharactersAndAnUntouchedOkWritesTheSameBytes) {
  Load(CodePageNames());
  const std::vector<std::uint8_t> before = Block();
  model_.SetProgram(0, CH_EDIT_EDIT);
  ChannelEditForm form = model_.InitialForm();
  // Each code-page byte is shown as its character. The undefined byte 0x81 is shown as U+0081, so
  // it is written back unchanged.
  EXPECT_EQ(form.name, "\u0160port \u00E9\u00FF");
  EXPECT_EQ(form.provider_text, "\u20ACuro \u0081\u0160");
  EXPECT_EQ(model_.satellites().Texts(), (std::vector<std::string>{"Sat 19.2\u00B0E"}));
  ASSERT_TRUE(model_.Ok(form));
  model_.SetProgram(1, CH_EDIT_EDIT);
  form = model_.InitialForm();
  EXPECT_EQ(form.name, "Caf\u00E9 \u20AC\u0081") << "without its character-table byte";
  ASSERT_TRUE(model_.Ok(form));
  std::vector<std::uint8_t> after = Block();
  // Only the checksum and the edited mark differ.
  for (std::size_t i : {8u, 9u, 10u, 11u, 0x1053u}) after[i] = before[i];
  EXPECT_EQ(after, before);
  // Typed texts are stored in the code page; the byte stays before a new name.
  ASSERT_TRUE(OkAfter(1, CH_EDIT_EDIT, [](ChannelEditForm& f) {
    f.name = "\u20ACuro Caf\u00E9";
    f.provider_text = "Caf\u00E9";
  }));
  EXPECT_EQ(Program(1).name, "\x05\x80uro Caf\xE9");
  EXPECT_EQ(Program(1).slot[ps::provider_index], 1u);
  EXPECT_TRUE(messages_.boxes.empty());
}

TEST_F(ChannelEdit, ANameOrProviderTheCodePageCannotHoldIsRefusedAndNothingIsWritten) {
  Load(CodePageNames());
  const std::vector<std::uint8_t> before = Block();
  struct Case {
    const char* what;
    Edit edit;
    ChannelEditModel::Field field;
  };
  const Case cases[] = {
      {"name", [](ChannelEditForm& f) { f.name = "TVP \u0141\u00F3d\u017A"; }, ChannelEditModel::Field::name},
      {"provider", [](ChannelEditForm& f) { f.provider_text = "TVP \u0141\u00F3d\u017A"; },
       ChannelEditModel::Field::provider},
      {"new program", [](ChannelEditForm& f) { f.name = "\u0420\u043E\u0441\u0441\u0438\u044F 1"; },
       ChannelEditModel::Field::name},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages_.boxes.clear();
    const int mode = std::string(c.what) == "new program" ? CH_EDIT_ADD : CH_EDIT_EDIT;
    EXPECT_FALSE(OkAfter(0, mode, c.edit));
    // refused_field names the form field whose text was refused.
    EXPECT_EQ(model_.refused_field(), c.field);
    EXPECT_FALSE(model_.database_changed());
    ASSERT_EQ(messages_.boxes.size(), 1u);
    EXPECT_EQ(messages_.boxes[0].text, mode == CH_EDIT_ADD
                                           ? "The receiver cannot store these characters: \u0420 \u043E \u0441 "
                                             "\u0438 \u044F"
                                           : "The receiver cannot store these characters: \u0141 \u017A");
    EXPECT_EQ(Block(), before);
  }
}

}  // namespace
