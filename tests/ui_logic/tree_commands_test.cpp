/*
 * Tests the tree's rename and tooltip commands against a small loaded database, and where a new
 * frequency item goes among its siblings. The DialogTest fixture loads a block image. Tests
 * compare Block() before and after, so a refused, unchanged or failed rename is shown to write no
 * byte. Texts() collects the message texts shown along the way. A tree item is given by its own
 * text, its parent's text and its grandparent's text, which tells providers, satellites,
 * transponders and favourites apart.
 */
#include <gtest/gtest.h>

#include "tests/ui_logic/dialog_test_fixture.h"
#include "ui_logic/tree_commands.h"

namespace {

using ui_test::DialogTest;

// The children are compared as numbers, not as strings: 9000 goes first even though "9000" sorts
// after "1..." as text. The place is the count of children below the frequency, so 11000 follows
// 10744 alone and gets 1.
TEST(FrequencyItemPlace, KeepsTheChildrenAscending) {
  const std::vector<std::string> kids = {"10744", "11836", "12500"};
  EXPECT_EQ(FrequencyItemPlace(kids, 9000), 0u);
  EXPECT_EQ(FrequencyItemPlace(kids, 11000), 1u);
  EXPECT_EQ(FrequencyItemPlace(kids, 11836), 1u) << "an equal number goes right before";
  EXPECT_EQ(FrequencyItemPlace(kids, 13000), 3u);
  EXPECT_EQ(FrequencyItemPlace({}, 13000), 0u);
}

class TreeRename : public DialogTest {};

// Each case names its item, the typed text, the result expected, and the bytes expected to be
// stored when the item is renamed.
TEST_F(TreeRename, ProvidersAndSatellites) {
  struct Case {
    TreeItemTexts item;
    std::string text;
    RenameResult result;
    std::string stored;
  };
  // The cases cover a provider name cut to 15 characters ("Nordic broadcasting" becomes "Nordic
  // broadcas"), a satellite renamed in full, and a rename to the same text. The last two are items
  // under a satellite, which cannot be renamed and so come back unchanged.
  const Case cases[] = {
      {{"Nord", "Providers", ""}, "Nordic broadcasting", RenameResult::kRenamed, "Nordic broadcas"},
      {{"Astra", "Satellites", ""}, "Astra 19.2E", RenameResult::kRenamed, "Astra 19.2E"},
      {{"Astra", "Satellites", ""}, "Astra", RenameResult::kUnchanged, ""},
      {{"10744", "Astra", "Satellites"}, "1", RenameResult::kUnchanged, ""},
      {{"Empty", "Lonely", "Satellites"}, "1", RenameResult::kUnchanged, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item.text + " -> " + c.text);
    // Every case starts from fresh globals and the same database, so one case's rename cannot
    // shift the next case's look-up.
    ui_test::ResetGlobals();
    Load(ui_test::SmallDatabase());
    const auto before = Block();
    std::string stored;
    EXPECT_EQ(RenameTreeItem(c.item, c.text, stored), c.result);
    // Anything other than a rename must leave every byte of the image as it was.
    if (c.result != RenameResult::kRenamed) {
      EXPECT_EQ(Block(), before);
      continue;
    }
    EXPECT_EQ(stored, c.stored);
    // The new name must be found by the database's own look-up at the row the item held.
    if (c.item.parent == "Providers") {
      EXPECT_EQ(g_database.FindProviderByName(db::TBL_PROVIDER, 0, c.stored), 0);
    } else {
      EXPECT_EQ(g_database.FindSatelliteByName(c.stored), 1);
    }
  }
  // None of these cases shows a message.
  EXPECT_TRUE(Texts().empty());
}

TEST_F(TreeRename, FixedItemsAreRefused) {
  const auto before = Block();
  // These items have no parent. Each one is refused and shows the message once, which gives five
  // texts in all.
  for (const char* text : {"Favs", "Fav 1", "Fav 9", "Providers", "Satellites"}) {
    std::string stored;
    EXPECT_EQ(RenameTreeItem({text, "", ""}, "New", stored), RenameResult::kRefused) << text;
  }
  EXPECT_EQ(Texts(), std::vector<std::string>(5, "You cannot change name of this tree element."));
  EXPECT_EQ(Block(), before);
}

// Sixteen bytes fill the name field with no terminator. Typing the same sixteen characters back
// must not be cut to fifteen and written.
TEST_F(TreeRename, AnUnchangedSixteenCharacterNameIsNotCut) {
  fixture::BlockBuilder b = ui_test::SmallDatabase();
  b.add_provider("Sixteen chars 16");
  b.add_sat({9, 100, "Sixteen chars 16"});
  Load(b);
  const auto before = Block();
  std::string stored;
  EXPECT_EQ(RenameTreeItem({"Sixteen chars 16", "Providers", ""}, "Sixteen chars 16", stored),
            RenameResult::kUnchanged);
  EXPECT_EQ(RenameTreeItem({"Sixteen chars 16", "Satellites", ""}, "Sixteen chars 16", stored),
            RenameResult::kUnchanged);
  EXPECT_EQ(Block(), before);
}

// Names missing from the database fail, show one error text per attempt, and leave the
// out-parameter as it was.
TEST_F(TreeRename, AFailedLookUpIsReportedAndWritesNothing) {
  const auto before = Block();
  std::string stored = "kept";
  EXPECT_EQ(RenameTreeItem({"Gone", "Providers", ""}, "New", stored), RenameResult::kFailed);
  EXPECT_EQ(RenameTreeItem({"Gone", "Satellites", ""}, "New", stored), RenameResult::kFailed);
  EXPECT_EQ(stored, "kept");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Error: 503->(-1)", "Error: 500->(-1)"}));
  EXPECT_EQ(Block(), before);
}

class TreeTips : public DialogTest {};

TEST_F(TreeTips, TextsByItem) {
  fixture::BlockBuilder b = ui_test::SmallDatabase();
  // Position is in tenths of a degree with no range check: 5 shows as 0,5, 1300 as 130,0, and
  // 65535 as 6553,5.
  b.add_sat({9, 5, "Near", 0, 5150, 5150, 5, 0, 1});
  b.add_sat({10, 1300, "West", 0, 9750, 10600, 0, 2, 0, 0, 0, 'W'});
  b.add_sat({11, 0, "Zero"});
  // East or west stored as a code-page character other than E and W, and
  // as 0; a position beyond 180 degrees.
  b.add_sat({12, 1900, "Accent", 0, 9750, 10600, 0, 0, 0, 0, 0, '\xE9'});
  // The east/west byte is shown as its code-page character in UTF-8, so 0x80 shows as the euro
  // sign and 0xE9 as é. The zero byte shows nothing.
  b.add_sat({13, 65535, "Euro", 0, 9750, 10600, 0, 0, 0, 0, 0, '\x80'});
  b.add_sat({14, 50, "Nul", 0, 9750, 10600, 0, 0, 0, 0, 0, '\0'});
  // The fields go in record order, so polarisation 3 shows as Circular Right and FEC 4 as 4/5.
  b.add_transponder({9, 0, 3, 4, 11, 12, 13, 3900, 27500});
  Load(b);
  struct Case {
    TreeItemTexts item;
    std::string tip;
  };
  const Case cases[] = {
      {{"Providers", "", ""}, "List of providers."},
      {{"Satellites", "", ""}, "List of satellites."},
      {{"Favs", "", ""}, "User favourite channels."},
      {{"Fav 3", "Favs", ""}, ""},
      {{"Nord", "Providers", ""}, ""},
      {{"Empty", "Lonely", "Satellites"}, ""},
      {{"Astra", "Satellites", ""},
       "Degree: 19,2\xC2\xB0 E, Lower LO: 9750, Upper LO: 10600 \nDiSEqC: OFF, 22Khz: Auto, Positioner: No"},
      {{"Near", "Satellites", ""},
       "Degree: 0,5\xC2\xB0 E, Lower LO: 5150, Upper LO: 5150 \nDiSEqC: Tone Burst A, 22Khz: Auto, Positioner: Yes"},
      {{"West", "Satellites", ""},
       "Degree: 130,0\xC2\xB0 W, Lower LO: 9750, Upper LO: 10600 \nDiSEqC: OFF, 22Khz: Off, Positioner: No"},
      {{"Zero", "Satellites", ""},
       "Degree: 0,0\xC2\xB0 E, Lower LO: 9750, Upper LO: 10600 \nDiSEqC: OFF, 22Khz: Auto, Positioner: No"},
      {{"Accent", "Satellites", ""},
       "Degree: 190,0\xC2\xB0 \u00E9, Lower LO: 9750, Upper LO: 10600 \nDiSEqC: OFF, 22Khz: Auto, Positioner: No"},
      {{"Euro", "Satellites", ""},
       "Degree: 6553,5\xC2\xB0 \u20AC, Lower LO: 9750, Upper LO: 10600 \nDiSEqC: OFF, 22Khz: Auto, Positioner: No"},
      {{"Nul", "Satellites", ""},
       "Degree: 5,0\xC2\xB0 , Lower LO: 9750, Upper LO: 10600 \nDiSEqC: OFF, 22Khz: Auto, Positioner: No"},
      {{"10744", "Astra", "Satellites"},
       "Freq: 10744, Symb: 22000 kS/s, FEC: 5/6, Pol: Horizontal,\nNet ID: 1, Oryginal Net ID: 1, "
       "Transport Stream ID: 1"},
      {{"3900", "Near", "Satellites"},
       "Freq: 3900, Symb: 27500 kS/s, FEC: 4/5, Pol: Circular Right,\nNet ID: 12, Oryginal Net ID: 13, "
       "Transport Stream ID: 11"},
      // Look-ups that fail give no tip rather than a row read at a wrong place.
      {{"Gone", "Satellites", ""}, ""},
      {{"9999", "Astra", "Satellites"}, ""},
      {{"10744", "Gone", "Satellites"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item.text);
    EXPECT_EQ(ItemTipText(c.item), c.tip);
  }
  // Whether an item has a tip depends on its kind, not on the look-up: a missing satellite still
  // reports a tip, while a favourite list does not.
  EXPECT_TRUE(HasItemTip({"Gone", "Satellites", ""}));
  EXPECT_FALSE(HasItemTip({"Fav 3", "Favs", ""}));
  EXPECT_TRUE(Texts().empty());
}

}  // namespace

namespace {

// Names are shown in the window as Windows-1252 characters converted to UTF-8. Typed text is
// converted back before it is stored.
TEST_F(TreeRename, TypedCharactersAreStoredInTheCodePageOrRefusedKeepingTheName) {
  fixture::BlockBuilder b = ui_test::SmallDatabase();
  b.add_provider("\x80uro \x81\x8A");
  b.add_sat({9, 192, "Caf\xE9 Sat\xFF"});
  Load(b);
  const std::vector<std::uint8_t> before = Block();
  std::string stored = "none";
  // The label comes back as the window showed it: nothing to write.
  EXPECT_EQ(RenameTreeItem({"\x80uro \x81\x8A", "Providers", ""}, "\u20ACuro \u0081\u0160", stored),
            RenameResult::kUnchanged);
  EXPECT_EQ(RenameTreeItem({"Caf\xE9 Sat\xFF", "Satellites", ""}, "Caf\u00E9 Sat\u00FF", stored),
            RenameResult::kUnchanged);
  for (const char* parent : {"Providers", "Satellites"}) {
    // The existing name under each parent, so both tables are tried.
    const char* name = std::string(parent) == "Providers" ? "Nord" : "Astra";
    // Ł and ź have no code-page byte, so the rename is refused before any look-up and the old name
    // stays.
    EXPECT_EQ(RenameTreeItem({name, parent, ""}, "TVP \u0141\u00F3d\u017A", stored), RenameResult::kRefused)
        << parent;
  }
  EXPECT_EQ(stored, "none");
  EXPECT_EQ(Block(), before);
  // The refusal text is shown once per parent and lists each character that cannot be stored.
  EXPECT_EQ(Texts(), (std::vector<std::string>(2, "The receiver cannot store these characters: \u0141 \u017A")));
  // é and € both have bytes in the code page, 0xE9 and 0x80, so this rename goes through.
  EXPECT_EQ(RenameTreeItem({"Nord", "Providers", ""}, "Caf\u00E9 \u20AC", stored), RenameResult::kRenamed);
  EXPECT_EQ(stored, "Caf\xE9 \x80");
  EXPECT_EQ(g_database.FindProviderByName(db::TBL_PROVIDER, 0, "Caf\xE9 \x80"), 0);
}

}  // namespace
