#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_support.h"
#include "ui_logic/window_text.h"

namespace {

// Every byte of a name comes back from the window as itself, the five bytes
// the code page leaves undefined and the character-table bytes included, so
// that an untouched name is written back byte for byte.
TEST(WindowText, EveryByteComesBackAsItself) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string shown = NameToWindow(byte);
    EXPECT_EQ(ValidWindowText(shown), shown) << "byte " << b << " gives valid UTF-8";
    const NameBytes back = NameFromWindow(shown);
    EXPECT_TRUE(back.ok()) << "byte " << b;
    EXPECT_EQ(back.bytes, byte) << "byte " << b;
  }
  // A whole name of every byte but 0, one after the other.
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(NameFromWindow(NameToWindow(all)).bytes, all);
}

TEST(WindowText, BytesShowTheirWindows1252Characters) {
  struct Case {
    const char* bytes;
    const char* shown;  // UTF-8
  };
  const Case cases[] = {
      {"\x80", "\u20AC"},         {"\x8A", "\u0160"},        {"\x8E", "\u017D"},
      {"\x9A", "\u0161"},         {"\x9E", "\u017E"},        {"\x9F", "\u0178"},
      {"\xB0", "\u00B0"},         {"\xE9", "\u00E9"},        {"\xFF", "\u00FF"},
      {"\x81", "\xC2\x81"},       {"\x8D", "\xC2\x8D"},      {"\x8F", "\xC2\x8F"},
      {"\x90", "\xC2\x90"},       {"\x9D", "\xC2\x9D"},      {"\x05" "ABC", "\x05" "ABC"},
      {"Sat 19.2\xB0" "E", "Sat 19.2\u00B0E"},
  };
  for (const Case& c : cases) EXPECT_EQ(NameToWindow(c.bytes), c.shown) << c.shown;
}

TEST(WindowText, TypedTextsAreStoredOrRefusedWithTheirCharacters) {
  struct Case {
    const char* typed;  // UTF-8
    const char* bytes;
    std::vector<std::string> unstorable;
  };
  const Case cases[] = {
      {"Caf\u00E9", "Caf\xE9", {}},
      {"\u20ACuro", "\x80uro", {}},
      {"\u0160port", "\x8Aport", {}},
      {"19.2\u00B0E", "19.2\xB0" "E", {}},
      {"TVP \u0141\u00F3d\u017A", nullptr, {"\u0141", "\u017A"}},
      {"\u0420\u043E\u0441\u0441\u0438\u044F 1", nullptr,
       {"\u0420", "\u043E", "\u0441", "\u0438", "\u044F"}},
      {"\u65E5\u672C", nullptr, {"\u65E5", "\u672C"}},
  };
  for (const Case& c : cases) {
    const NameBytes name = NameFromWindow(c.typed);
    EXPECT_EQ(name.unstorable, c.unstorable) << c.typed;
    if (c.bytes != nullptr) {
      EXPECT_EQ(name.bytes, c.bytes) << c.typed;
    }
  }
  EXPECT_EQ(UnstorableCharactersText(NameFromWindow("TVP \u0141\u00F3d\u017A").unstorable),
            "The receiver cannot store these characters: \u0141 \u017A");
}

TEST(WindowText, StorableNameShowsTheRefusalAndLeavesTheBytes) {
  testing_support::MessageRecorder boxes;
  std::string bytes = "old";
  EXPECT_FALSE(StorableName("TVP \u0141\u00F3d\u017A", bytes));
  EXPECT_EQ(bytes, "old");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "The receiver cannot store these characters: \u0141 \u017A");
  EXPECT_TRUE(StorableName("Caf\u00E9", bytes));
  EXPECT_EQ(bytes, "Caf\xE9");
  EXPECT_EQ(boxes.boxes.size(), 1u);
}

// A piece that is not UTF-8 (a path in another encoding, a name put in
// without conversion) shows replacement characters; the rest of the text
// stays.
TEST(WindowText, InvalidPiecesBecomeReplacementCharacters) {
  EXPECT_EQ(ValidWindowText("from satellite: Sat 19.2\xB0" "E"), "from satellite: Sat 19.2\uFFFD" "E");
  EXPECT_EQ(ValidWindowText("/home/j\xE4ger/a.qcf"), "/home/j\uFFFDger/a.qcf");
  EXPECT_EQ(ValidWindowText("\xC3"), "\uFFFD") << "a sequence cut short";
  EXPECT_EQ(ValidWindowText("\xC0\xAF"), "\uFFFD\uFFFD") << "an overlong form";
  EXPECT_EQ(ValidWindowText("\xED\xA0\x80"), "\uFFFD\uFFFD\uFFFD") << "a surrogate";
  EXPECT_EQ(ValidWindowText("/home/j\u00E4ger \u0420/a.qcf"), "/home/j\u00E4ger \u0420/a.qcf");
  EXPECT_EQ(PathToWindow("/tmp/\u00E4.qcf"), "/tmp/\u00E4.qcf");
}

TEST(WindowText, PrefixAndLengthCountCharacters) {
  const std::string text = "Caf\u00E9 \u20AC";
  EXPECT_EQ(WindowTextLength(text), 6u);
  EXPECT_EQ(WindowTextPrefix(text, 4), "Caf\u00E9");
  EXPECT_EQ(WindowTextPrefix(text, 99), text);
}

}  // namespace
