// The channel list's Paste without a window: the position check, the paste
// itself, what the user is told when it fails and the checksum afterwards.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/edit_state.h"
#include "database/table_ids.h"
#include "database/tables_block.h"
#include "tests/ui_logic/dialog_test_fixture.h"
#include "ui_logic/channel_commands.h"
#include "ui_logic/ui_state.h"

namespace {

constexpr std::uint32_t kVersion = 0x2001100A;

// One satellite, transponder and provider; tv TV programs and radio radio
// programs; favourite list 0 holds the first `fav` TV programs.
fixture::BlockBuilder Programs(int tv, int radio, int fav) {
  fixture::BlockBuilder b(kVersion);
  b.add_sat({1, 192, "Astra"});
  b.add_transponder({1, 0, 0, 5, 1, 1, 1, 10744, 22000});
  b.add_provider("Nord");
  for (int i = 0; i < tv; ++i) {
    b.add_tv({static_cast<std::uint16_t>(i + 1), 0, 0, 0, 0, 0, 0, "TV " + std::to_string(i)});
  }
  for (int i = 0; i < radio; ++i) {
    b.add_radio({static_cast<std::uint16_t>(9000 + i), 0, 0, 0, 0, 0, 0, "Radio " + std::to_string(i)});
  }
  std::vector<std::uint16_t> entries;
  for (int i = 0; i < fav; ++i) entries.push_back(static_cast<std::uint16_t>(i));
  b.set_fav(0, entries, {});
  return b;
}

class ListPaste : public ui_test::DialogTest {
 protected:
  // Puts program index on the clipboard as Copy does, or as Cut does from
  // the program table (the program no longer stands there).
  static void Take(std::uint32_t index, bool cut) {
    db::program_info record;
    ASSERT_EQ(g_database.GetProgram(index, record), 0) << index;
    record.source_index = cut ? -1 : static_cast<std::int32_t>(index);
    record.pasted = 1;
    g_clipboard.push_back(record);
  }
  // Spoils the stored checksum, as an edit that has not renewed it yet.
  static void SpoilChecksum() { g_database.ActiveBlock()->data()[8] ^= 0xFF; }
  static bool ChecksumOk() {
    const db::all_tables_block* b = g_database.ActiveBlock();
    return db::tables_checksum_ok(b->data(), b->size());
  }
  // The counters and the tables.
  static std::vector<std::uint8_t> Tables() {
    const std::vector<std::uint8_t> bytes = Block();
    const auto from = static_cast<std::ptrdiff_t>(fixture::offsets_for(kVersion).counters);
    return std::vector<std::uint8_t>(bytes.begin() + from, bytes.end());
  }
};

TEST_F(ListPaste, WithNoRoomTheUserIsToldSoNothingIsInsertedAndTheChecksumIsRenewed) {
  struct Case {
    const char* what;
    std::function<fixture::BlockBuilder()> database;
    std::uint32_t filter;
    std::vector<std::uint32_t> copied, cut;  // clipboard: copies, then cut programs
  };
  const std::uint32_t table = VF_TV_RADIO | VF_PROGRAMS;
  const std::uint32_t fav1 = VF_TV_RADIO | VF_FAV1;
  const Case cases[] = {
      {"a full program table", [] { return fixture::full_database(kVersion, 7); }, table, {5}, {}},
      {"a table with one free place, two programs", [] { return Programs(3999, 0, 0); }, table, {0, 1}, {}},
      {"a full favourite list", [] { return fixture::full_database(kVersion, 3); }, fav1, {0}, {}},
      // One of the two is in the list already; the whole clipboard counts.
      {"a list with one free place, two programs", [] { return Programs(201, 0, 199); }, fav1, {0, 200}, {}},
      {"room in the list, none in the table for a cut program", [] { return Programs(4000, 0, 3); }, fav1,
       {}, {10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_test::ResetGlobals();
    Load(c.database());
    g_viewFilter = c.filter;
    for (std::uint32_t i : c.copied) Take(i, false);
    for (std::uint32_t i : c.cut) Take(i, true);
    SpoilChecksum();
    const std::vector<std::uint8_t> before = Tables();
    messages_.boxes.clear();

    std::uint32_t position = 0;
    EXPECT_EQ(PasteClipboardAt(position), PasteRun::failed);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Not enought free space in programs table"});
    EXPECT_EQ(Tables(), before) << "nothing inserted";
    EXPECT_TRUE(ChecksumOk()) << "the checksum is renewed after a failed paste too";
    EXPECT_EQ(g_pasteActive, 0);
  }
}

TEST_F(ListPaste, ARefusedPositionChangesNothingAndOtherFailuresShowTheirCode) {
  struct Case {
    const char* what;
    std::uint32_t filter;
    std::uint32_t program;
    bool cut;
    std::function<void(db::program_info&)> spoil;  // applied to the clipboard record
    std::uint32_t position;
    PasteRun run;
    std::vector<std::string> texts;
    bool checksum_ok;
  };
  const std::uint32_t table = VF_TV_RADIO | VF_PROGRAMS;
  const auto keep = [](db::program_info&) {};
  // The small database: TV 0 to 2, radio 3 and 4; providers 0 to 2.
  const Case cases[] = {
      {"a radio program among TV programs", table, 3, false, keep, 1, PasteRun::refused,
       {"Can't put radio program among TV program."}, false},
      {"a record naming a provider that is gone", table, 0, false,
       [](db::program_info& r) { r.provider_index = 77; }, 0, PasteRun::failed,
       {"The program \"Channel One\" cannot be pasted: its provider no longer exists.\nNothing was pasted."},
       true},
      // A transponder's delete leaves a cut record on it naming transponder 0xFFFF.
      {"a cut record whose transponder was deleted, its name shown without its table byte", table, 1, true,
       [](db::program_info& r) { r.ts_index = 0xFFFF; }, 0, PasteRun::failed,
       {"The program \"Zwei\" cannot be pasted: its transponder no longer exists.\nNothing was pasted."}, true},
      {"a copy into a list of a program that is gone", VF_TV_RADIO | VF_FAV1, 2, false,
       [](db::program_info& r) { r.source_index = 99; }, 0, PasteRun::failed,
       {"The program \"Drei\" cannot be pasted: it is no longer in the program table.\nNothing was pasted."},
       true},
      {"a copy in front of the first program", table, 1, false, keep, 0, PasteRun::done, {}, true},
      {"a copy at the end of Fav 1's TV part", VF_TV_RADIO | VF_FAV1, 1, false, keep, 2, PasteRun::done, {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_test::ResetGlobals();
    Load(ui_test::SmallDatabase());
    g_viewFilter = c.filter;
    Take(c.program, c.cut);
    c.spoil(g_clipboard.back());
    SpoilChecksum();
    const std::vector<std::uint8_t> before = Tables();
    messages_.boxes.clear();

    std::uint32_t position = c.position;
    EXPECT_EQ(PasteClipboardAt(position), c.run);
    EXPECT_EQ(Texts(), c.texts);
    EXPECT_EQ(ChecksumOk(), c.checksum_ok);
    EXPECT_EQ(Tables() != before, c.run == PasteRun::done);
    EXPECT_EQ(g_pasteActive, 0);
  }
}

}  // namespace
