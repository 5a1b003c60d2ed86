/*
 * Checks the plain-text channel export. FormatChannelExport builds the text from an ExportInput
 * (selected item and parent, view filter, database file name, rows of column strings) and reports
 * a result code through a pointer. WriteChannelExport writes the same text to a path and returns
 * the code. The tests split the output on CR LF and check four things: the four head lines, the
 * fixed-width rows, the placeholder row, and the title. Two tests load a database into the global
 * g_database and reset the globals around it. The last test drives TreeSelection so the title
 * comes from the globals the tree leaves behind.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "database/edit_state.h"
#include "database/stb_database.h"
#include "tests/ui_logic/logic_test_support.h"
#include "ui_logic/text_export.h"
#include "ui_logic/tree_selection.h"

namespace {

using Row = std::array<std::string, kChannelColumns>;

// The lines of an export, each ended by CR LF; a bare line feed stays in its
// line, where the comparisons find it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    // When no CR LF is left, find returns npos, so substr takes the rest and the loop stops. A
    // text that ends in CR LF gives no empty last line, because start then equals the size.
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return lines;
}

// Defaults to the Satellites root, the TV and programs filters and file name sample.qcf; the
// expected titles rely on these, and single cases override one field.
ExportInput Input(std::vector<Row> rows) {
  ExportInput in;
  in.sel_item = "Satellites";
  in.view_filter = VF_TV | VF_PROGRAMS;
  in.file_name = "sample.qcf";
  in.rows = std::move(rows);
  return in;
}

TEST(TextExport, HeadLinesAndFixedWidthRows) {
  // Each row holds one string per column, in the header's order: number, name, status, provider,
  // satellite, frequency, symbol rate, polarisation, FEC, favourites.
  const Row a = {"0001", "Channel One", "T    ", "Nord", "Astra", "10744", "22000", "H", "5/6", "1        "};
  const Row b = {"0002", "Zwei", "T LSC", "\x05Kanal", "Astra", "11836", "27500", "V", "3/4", " 2       "};
  const Row c = {"0003", "Drei", "T    ", "Sued", "Hot Bird", "10992", "27500", "L", "Auto", "1       9"};
  // Starts away from every result code, so the check below proves the call set it.
  int result = 99;
  const std::string text = FormatChannelExport(Input({a, b, c}), &result);
  EXPECT_EQ(result, kExportWritten);
  ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
  const std::vector<std::string> lines = Lines(text);
  // Four head lines plus three rows.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0],
            "Contents of all channels in database, extracted from sample.qcf file. [TV DISPLAY MODE]");
  EXPECT_EQ(lines[1], std::string(103, '_'));
  EXPECT_EQ(lines[2],
            "Ch No|Channel Name   |Stat.|Provider       |Satellite      |Tr.Frequency|Symbolrate|Pol.|Fec|FAVs     |");
  EXPECT_EQ(lines[3], std::string(103, '-'));
  EXPECT_EQ(lines[4],
            "0001 ,Channel One    ,T    ,Nord           ,Astra          ,10744       ,22000     ,H   ,5/6,1        ,");
  EXPECT_EQ(lines[6].substr(0, 6), "0003 ,");
  // The FEC field starts at byte 89 and is three wide, so "Auto" is cut to "Aut".
  EXPECT_EQ(lines[6].substr(89), "Aut,1       9,") << "FEC keeps three letters";
  // The column header and each row must be 103 bytes wide, including the row whose provider starts
  // with a control byte; index 3 is the rule, already compared whole.
  for (std::size_t i = 2; i < lines.size(); ++i) {
    if (i == 3) continue;
    EXPECT_EQ(lines[i].size(), 103u) << i;
  }
}

TEST(TextExport, TheFileHoldsExactlyTheseBytes) {
  const Row tv = {"0001", "Channel One", "T    ", "Nord", "Astra", "10744", "22000", "H", "5/6", "1        "};
  const Row radio = {"0004", "Radio A", "R LSC", "Nord", "Astra", "10744", "22000", "H", "Auto", "1       9"};
  // A row that holds only kNoChannelsText in its name column stands for an empty list; it is
  // written as one indented line and turns the result into kExportNoChannels.
  Row placeholder{};
  placeholder[COL_NAME] = kNoChannelsText;
  const std::string head =
      "Contents of all channels in database, extracted from sample.qcf file. [TV DISPLAY MODE]\r\n" +
      std::string(103, '_') + "\r\n" +
      "Ch No|Channel Name   |Stat.|Provider       |Satellite      |Tr.Frequency|Symbolrate|Pol.|Fec|FAVs     |\r\n" +
      std::string(103, '-') + "\r\n";
  struct Case {
    const char* what;
    std::vector<Row> rows;
    int result;
    std::string body;  // the bytes after the four head lines
  };
  const Case cases[] = {
      {"two rows", {tv, radio}, kExportWritten,
       "0001 ,Channel One    ,T    ,Nord           ,Astra          ,10744       ,22000     ,H   ,5/6,1        ,\r\n"
       "0004 ,Radio A        ,R LSC,Nord           ,Astra          ,10744       ,22000     ,H   ,Aut,1       9,\r\n"},
      {"the placeholder row", {placeholder}, kExportNoChannels, "      ---NO CHANNELS---\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case writes into its own scratch directory, so no file from an earlier case can satisfy
    // a later one.
    ui_test::ScratchDir dir;
    const std::string path = dir.file("out.txt");
    EXPECT_EQ(WriteChannelExport(path, Input(c.rows)), c.result);
    const std::vector<std::uint8_t> bytes = ui_test::ReadBytes(path);
    // Comparing the raw bytes also checks the CR LF endings and that nothing follows the last
    // line.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), head + c.body);
  }
}

TEST(TextExport, FieldsAreCutAtTheirWidth) {
  struct Case {
    const char* what;
    int column;
    std::string text;
    std::string field;  // as written, comma included
  };
  const Case cases[] = {
      {"name of 15 fills the field", COL_NAME, "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO,"},
      {"name of 16 loses its last character", COL_NAME, "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO,"},
      {"nine favourite lists fill the field", COL_FAVS, "123456789", "123456789,"},
      {"FEC 7/8 whole", COL_FEC, "7/8", "7/8,"},
      {"empty text is blanks", COL_POL, "", "    ,"},
  };
  // Each field's start and its width including the comma, where starts[i] + widths[i] =
  // starts[i+1]. For example, the name is 15 + 1 wide at 6, and 93 + 10 = 103 is the line width.
  const std::size_t starts[] = {0, 6, 22, 28, 44, 60, 73, 84, 89, 93};
  const std::size_t widths[] = {6, 16, 6, 16, 16, 13, 11, 5, 4, 10};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A baseline row whose fields all fit; each case replaces one column.
    Row row = {"0001", "N", "T    ", "P", "S", "1", "2", "H", "1/2", "         "};
    row[static_cast<std::size_t>(c.column)] = c.text;
    int result = 0;
    const std::vector<std::string> lines = Lines(FormatChannelExport(Input({row}), &result));
    ASSERT_EQ(lines.size(), 5u);
    const std::size_t col = static_cast<std::size_t>(c.column);
    EXPECT_EQ(lines[4].substr(starts[col], widths[col]), c.field);
    // Whether a field is cut or padded, the row width never changes.
    EXPECT_EQ(lines[4].size(), 103u);
  }
}

TEST(TextExport, TitleNamesTheSelectionAndTheMode) {
  struct Case {
    std::string item, parent;
    std::uint32_t filter;
    std::string title;
  };
  // The wording follows the item and its parent. Favs gives "Content of all Favs"; a child of
  // Providers names that provider; the Providers root alone names all providers. A child of
  // Satellites names the satellite, and a frequency under a satellite names both. The bracket
  // follows the view filter.
  const Case cases[] = {
      {"Favs", "Satellites", VF_TV_RADIO, "Content of all Favs, extracted from x.qcf file. [TV/RADIO DISPLAY MODE]"},
      {"Nord", "Providers", VF_RADIO, "Contents of provider Nord, extracted from x.qcf file. [RADIO DISPLAY MODE]"},
      {"Providers", "", VF_TV, "Contents of all providers, extracted from x.qcf file. [TV DISPLAY MODE]"},
      {"Astra", "Satellites", VF_TV,
       "Contents of all channels from Astra satellite, extracted from x.qcf file. [TV DISPLAY MODE]"},
      {"10744", "Astra", VF_TV_RADIO,
       "Contents of all channels from Astra satellite of 10744 transponder., extracted from x.qcf file. "
       "[TV/RADIO DISPLAY MODE]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // No rows: only the title line is compared.
    ExportInput in = Input({});
    in.sel_item = c.item;
    in.sel_parent = c.parent;
    in.view_filter = c.filter;
    in.file_name = "x.qcf";
    int result = 0;
    EXPECT_EQ(Lines(FormatChannelExport(in, &result))[0], c.title);
  }
}

TEST(TextExport, PlaceholderRowWritesTheNoChannelsLine) {
  Row placeholder{};
  placeholder[COL_NAME] = kNoChannelsText;
  ui_test::ScratchDir dir;
  const std::string path = dir.file("out.txt");
  EXPECT_EQ(WriteChannelExport(path, Input({placeholder})), kExportNoChannels);
  const std::vector<std::uint8_t> bytes = ui_test::ReadBytes(path);
  const std::string text(bytes.begin(), bytes.end());
  const std::vector<std::string> lines = Lines(text);
  // The four head lines and the single NO CHANNELS line, which also ends in CR LF.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[4], "      ---NO CHANNELS---");
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST(TextExport, MissingFolderGivesMinusOneAndNoFile) {
  ui_test::ScratchDir dir;
  // The directory does not exist, so creating the file fails with kExportCannotCreate and no file
  // is left.
  const std::string path = dir.file("no-such-folder/out.txt");
  EXPECT_EQ(WriteChannelExport(path, Input({})), kExportCannotCreate);
  EXPECT_FALSE(ui_test::FileExists(path));
}

}  // namespace

namespace {

// The export holds each name's bytes as the database does: the rows that
// the list shows (window text) go back to the code page.
TEST(TextExport, NamesAreWrittenInTheirCodePageBytes) {
  // Starts from empty globals and resets them again at the end, so later tests do not see this
  // database.
  ui_test::ResetGlobals();
  fixture::BlockBuilder b(0x2001100A);
  b.add_sat({1, 192, "Sat 19.2\xB0" "E"});
  b.add_transponder({1, 0, 0, 5, 1, 1, 1, 10744, 22000});
  b.add_provider("\x80uro");
  b.add_tv({101, 0, 0, 0, 0, 0, 0, "\x80 Caf\xE9 19.2\xB0"});
  ui_test::ScratchDir dir;
  ASSERT_EQ(g_database.Load(ui_test::WriteDatabase(dir.file("db.qcf"), b)), 0);
  std::vector<ChannelListItem> items;
  // BuildChannelItems fills the rows the channel list shows; the one TV program gives one item.
  ASSERT_TRUE(BuildChannelItems(items));
  ASSERT_EQ(items.size(), 1u);
  ExportInput in = Input({});
  Row row;
  for (int c = 0; c < kChannelColumns; ++c) row[static_cast<std::size_t>(c)] = items[0].text[static_cast<std::size_t>(c)];
  EXPECT_EQ(row[COL_NAME], "\u20AC Caf\u00E9 19.2\u00B0") << "the list shows the characters";
  in.rows = {row};
  int result = 99;
  const std::vector<std::string> lines = Lines(FormatChannelExport(in, &result));
  ASSERT_EQ(lines.size(), 5u);
  // The first 60 bytes cover the number, name, status, provider and satellite fields. Each
  // character is back to a single byte, so the padding counts match the plain ASCII rows.
  EXPECT_EQ(lines[4].substr(0, 60), "0001 ,\x80 Caf\xE9 19.2\xB0   ,T    ,\x80uro           ,Sat 19.2\xB0" "E     ,");
  EXPECT_EQ(lines[4].size(), 103u) << "a character is one byte, a field as wide as ever";
  ui_test::ResetGlobals();
}

// The title line joins a name (code-page bytes) and the database's file name
// (file-system bytes, UTF-8 here): the line must be one code page throughout.
TEST(TextExport, TitleLineIsInTheCodePageThroughout) {
  struct Case {
    const char* file_name;
    const char* expected;  // the file name's bytes in the title line
  };
  // Each file name is given as UTF-8 and expected as single-byte code-page bytes. A character
  // without a code-page byte, or a byte that is not valid UTF-8, becomes one '?'; the two-byte
  // letter in the third case gives a single '?'.
  const Case cases[] = {
      {"\xC3\xBC" "bersicht \xE2\x82\xAC.qcf", "\xFC" "bersicht \x80.qcf"},
      {"\xC5\xA0port \xC3\xA4\xC3\xB6\xC3\xBC.qcf", "\x8Aport \xE4\xF6\xFC.qcf"},
      // No Windows-1252 byte for these: a Polish letter, and a Latin-1 byte
      // that is not UTF-8.
      {"\xC5\x81" "odz.qcf", "?odz.qcf"},
      {"M\xFCller.qcf", "M?ller.qcf"},
  };
  for (const Case& c : cases) {
    ExportInput in = Input({});
    // The selected item is itself a code-page name, so both parts of the title have to share one
    // encoding.
    in.sel_item = "\x80uro";
    in.sel_parent = "Providers";
    in.file_name = c.file_name;
    int result = 99;
    const std::vector<std::string> lines = Lines(FormatChannelExport(in, &result));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], std::string("Contents of provider \x80uro, extracted from ") + c.expected +
                            " file. [TV DISPLAY MODE]")
        << c.file_name;
  }
}

}  // namespace

namespace {

// The title names the selection the rows come from: a root selected after a
// provider or a transponder is the root, not the earlier parent.
TEST(TextExport, TheTitleAfterAProviderOrATransponderThenARootNamesTheRoot) {
  struct Case {
    TreeItemTexts first;
    TreeItemTexts root;
    const char* title;
  };
  // Each case first selects a child, so the selection globals hold a parent, and then selects a
  // root; the title has to follow the root.
  const Case cases[] = {
      {{"Nord", "Providers", ""}, {"Providers", "", ""}, "Contents of all providers"},
      {{"Nord", "Providers", ""}, {"Satellites", "", ""}, "Contents of all channels in database"},
      {{"10744", "Astra", "Satellites"}, {"Satellites", "", ""}, "Contents of all channels in database"},
      {{"Astra", "Satellites", ""}, {"Favs", "", ""}, "Content of all Favs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first.text + " then " + c.root.text);
    // Resets before each case, so one case's selection cannot carry into the next.
    reset_edit_state();
    TreeSelection tree;
    tree.Apply(c.first);
    tree.Apply(c.root);
    // ExportSelectionTitle returns only the part of the title before ", extracted from".
    EXPECT_EQ(ExportSelectionTitle(g_selItemName, g_selParentName), c.title);
  }
}

}  // namespace
