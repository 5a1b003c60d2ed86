#include <gtest/gtest.h>

#include <algorithm>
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

// The 32 bytes 0x80 to 0x9F, where Windows-1252 differs from Latin-1, each
// against the code page's own table; the five it leaves undefined stand for
// the C1 control characters of their number. The other C1 control
// characters have no byte.
TEST(WindowText, TheBytes80To9FAreTheCodePagesCharacters) {
  const char* const kTable[32] = {
      "\u20AC", "\u0081", "\u201A", "\u0192", "\u201E", "\u2026", "\u2020", "\u2021",  // 0x80
      "\u02C6", "\u2030", "\u0160", "\u2039", "\u0152", "\u008D", "\u017D", "\u008F",  // 0x88
      "\u0090", "\u2018", "\u2019", "\u201C", "\u201D", "\u2022", "\u2013", "\u2014",  // 0x90
      "\u02DC", "\u2122", "\u0161", "\u203A", "\u0153", "\u009D", "\u017E", "\u0178",  // 0x98
  };
  const std::vector<int> undefined = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
  for (int b = 0x80; b <= 0x9F; ++b) {
    SCOPED_TRACE(b);
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(NameToWindow(byte), kTable[b - 0x80]);
    const NameBytes back = NameFromWindow(kTable[b - 0x80]);
    EXPECT_TRUE(back.ok());
    EXPECT_EQ(back.bytes, byte);
    // The C1 control character of the same number.
    std::string control = "\xC2";
    control += static_cast<char>(b);
    const bool is_undefined = std::find(undefined.begin(), undefined.end(), b) != undefined.end();
    EXPECT_EQ(NameFromWindow(control).ok(), is_undefined) << "U+00" << std::hex << b;
  }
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

// The well-formed sequences of RFC 3629, section 4, as byte ranges: the
// lead byte's range, then one range per following byte.
struct Utf8Form {
  unsigned char low[4];
  unsigned char high[4];
  std::size_t length;
};
constexpr Utf8Form kUtf8Forms[] = {
    {{0x00}, {0x7F}, 1},
    {{0xC2, 0x80}, {0xDF, 0xBF}, 2},
    {{0xE0, 0xA0, 0x80}, {0xE0, 0xBF, 0xBF}, 3},
    {{0xE1, 0x80, 0x80}, {0xEC, 0xBF, 0xBF}, 3},
    {{0xED, 0x80, 0x80}, {0xED, 0x9F, 0xBF}, 3},
    {{0xEE, 0x80, 0x80}, {0xEF, 0xBF, 0xBF}, 3},
    {{0xF0, 0x90, 0x80, 0x80}, {0xF0, 0xBF, 0xBF, 0xBF}, 4},
    {{0xF1, 0x80, 0x80, 0x80}, {0xF3, 0xBF, 0xBF, 0xBF}, 4},
    {{0xF4, 0x80, 0x80, 0x80}, {0xF4, 0x8F, 0xBF, 0xBF}, 4},
};

// Whether bytes is exactly one well-formed character.
bool OneCharacter(const std::string& bytes) {
  for (const Utf8Form& f : kUtf8Forms) {
    if (bytes.size() != f.length) continue;
    bool in = true;
    for (std::size_t k = 0; k < f.length; ++k) {
      const auto b = static_cast<unsigned char>(bytes[k]);
      in = in && b >= f.low[k] && b <= f.high[k];
    }
    if (in) return true;
  }
  return false;
}

// Every lead byte with every second byte, and every byte in each later
// place of a sequence that is well-formed up to it: ValidWindowText keeps
// the text exactly when RFC 3629 calls it one character, and otherwise
// gives valid UTF-8 with replacement characters.
TEST(WindowText, ValidWindowTextKeepsExactlyTheSequencesOfRfc3629) {
  int kept = 0;
  auto check = [&kept](const std::string& bytes) {
    const std::string shown = ValidWindowText(bytes);
    if (OneCharacter(bytes)) {
      ++kept;
      ASSERT_EQ(shown, bytes) << testing::PrintToString(bytes);
    } else {
      ASSERT_NE(shown, bytes) << testing::PrintToString(bytes);
      ASSERT_NE(shown.find("\uFFFD"), std::string::npos) << testing::PrintToString(bytes);
      ASSERT_EQ(ValidWindowText(shown), shown) << "valid UTF-8 for " << testing::PrintToString(bytes);
    }
  };
  for (int b0 = 0x80; b0 <= 0xFF; ++b0) {
    for (int b1 = 0; b1 <= 0xFF; ++b1) {
      // The sequence as long as its lead byte asks, filled with the lowest
      // and the highest continuation byte.
      const std::size_t length = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
      for (const char tail : {'\x80', '\xBF'}) {
        std::string bytes = {static_cast<char>(b0), static_cast<char>(b1)};
        bytes.resize(length, tail);
        check(bytes);
      }
    }
  }
  // Each later place of a well-formed start: a continuation belongs there,
  // and anything else (a lead byte, ASCII) makes the sequence ill-formed.
  for (const std::string& start : {std::string("\xE2\x82"), std::string("\xF0\x9F\x98"),
                                   std::string("\xF0\x9F"), std::string("\xF4\x8F\xBF")}) {
    for (int b = 0; b <= 0xFF; ++b) {
      std::string bytes = start + static_cast<char>(b);
      const std::size_t length = static_cast<unsigned char>(start[0]) >= 0xF0 ? 4 : 3;
      bytes.resize(length, '\x80');
      check(bytes);
    }
  }
  EXPECT_GT(kept, 1000);
}

// The faults by name, with what the window then shows: each byte that is
// not part of a well-formed character is one replacement character, and the
// text after it stays.
TEST(WindowText, IllFormedSequencesAreReplacedByteForByte) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* shown;
  };
  const Case cases[] = {
      {"overlong, two bytes", "a\xC0\xAF" "b", "a\uFFFD\uFFFD" "b"},
      {"overlong, two bytes, highest", "\xC1\xBF", "\uFFFD\uFFFD"},
      {"overlong, three bytes", "a\xE0\x80\xAF" "b", "a\uFFFD\uFFFD\uFFFD" "b"},
      {"overlong, three bytes, highest", "\xE0\x9F\xBF", "\uFFFD\uFFFD\uFFFD"},
      {"overlong, four bytes", "\xF0\x80\x80\xAF", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"overlong, four bytes, highest", "\xF0\x8F\xBF\xBF", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"overlong, five bytes", "\xF8\x80\x80\x80\xAF", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"overlong, six bytes", "\xFC\x80\x80\x80\x80\xAF", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"surrogate D800", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"surrogate DBFF DC00 (a pair)", "\xED\xAF\xBF\xED\xB0\x80", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"surrogate DFFF", "\xED\xBF\xBF", "\uFFFD\uFFFD\uFFFD"},
      {"U+110000", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"lead byte F5", "\xF5\x80\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"FE and FF", "\xFE\xFF", "\uFFFD\uFFFD"},
      {"a lone continuation", "a\x80" "b", "a\uFFFD" "b"},
      {"a lead byte for the continuation", "\xC3\xC3", "\uFFFD\uFFFD"},
      {"a lead byte that begins the next character", "\xC3\xC3\xA9", "\uFFFD\u00E9"},
      {"a lead byte in the third place", "\xE2\x82\xE2\x82\xAC", "\uFFFD\uFFFD\u20AC"},
      {"a lead byte in the fourth place", "\xF0\x9F\x98\xC3\xA9", "\uFFFD\uFFFD\uFFFD\u00E9"},
      {"cut after two of three", "\xE2\x82", "\uFFFD\uFFFD"},
      {"cut after three of four", "\xF0\x9F\x98", "\uFFFD\uFFFD\uFFFD"},
      {"cut, then ASCII", "\xE2\x82" "A", "\uFFFD\uFFFD" "A"},
      {"cut at the end of a path", "/tmp/\xF0\x9F", "/tmp/\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValidWindowText(c.bytes), c.shown) << c.what;
  }
  // The bounds of every range stay as they are.
  for (const char* kept : {"\u0080", "\u07FF", "\u0800", "\uD7FF", "\uE000", "\uFFFF", "\U00010000",
                           "\U0010FFFF", "\uFFFD"}) {
    EXPECT_EQ(ValidWindowText(kept), kept) << testing::PrintToString(std::string(kept));
  }
}

TEST(WindowText, PrefixAndLengthCountCharacters) {
  const std::string text = "Caf\u00E9 \u20AC";
  EXPECT_EQ(WindowTextLength(text), 6u);
  EXPECT_EQ(WindowTextPrefix(text, 4), "Caf\u00E9");
  EXPECT_EQ(WindowTextPrefix(text, 99), text);
}

}  // namespace
