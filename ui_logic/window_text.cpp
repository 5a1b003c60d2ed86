#include "ui_logic/window_text.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/message_box.h"

namespace {

// The characters of the bytes 0x80 to 0x9F in Windows-1252; the five bytes
// the code page leaves undefined keep their own value (C1 control
// characters), so that they too come back as themselves. The bytes below
// 0x80 and from 0xA0 on are the characters of the same number.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

constexpr char32_t kReplacement = 0xFFFD;

char32_t CharOfByte(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte;
}

// The byte of a character, or -1 when the code page has none for it.
int ByteOfChar(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  const auto found = std::find(kHighControls.begin(), kHighControls.end(), c);
  return found == kHighControls.end() ? -1 : static_cast<int>(0x80 + (found - kHighControls.begin()));
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes the character at text[i] and moves i behind it. A byte that does
// not begin a well-formed sequence (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF) is taken alone, as U+FFFD.
char32_t NextChar(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  std::size_t length = 0;
  char32_t c = 0;
  char32_t lowest = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, c = b0 & 0x1F, lowest = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, c = b0 & 0x0F, lowest = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, c = b0 & 0x07, lowest = 0x10000;
  }
  if (length == 0 || i + length > text.size()) {
    ++i;
    return kReplacement;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    c = (c << 6) | (b & 0x3F);
  }
  if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += length;
  return c;
}

}  // namespace

std::string NameToWindow(std::string_view name) {
  std::string out;
  out.reserve(name.size() + name.size() / 2);
  for (const char byte : name) AppendUtf8(out, CharOfByte(static_cast<unsigned char>(byte)));
  return out;
}

NameBytes NameFromWindow(std::string_view text) {
  NameBytes result;
  result.bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t begin = i;
    const char32_t c = NextChar(text, i);
    const int byte = c == kReplacement ? -1 : ByteOfChar(c);
    if (byte >= 0) {
      result.bytes += static_cast<char>(byte);
      continue;
    }
    std::string shown;
    if (c == kReplacement)
      AppendUtf8(shown, kReplacement);
    else
      shown.assign(text.substr(begin, i - begin));
    if (std::find(result.unstorable.begin(), result.unstorable.end(), shown) == result.unstorable.end())
      result.unstorable.push_back(std::move(shown));
  }
  return result;
}

std::string WindowTextToCodePage(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = NextChar(text, i);
    const int byte = c == kReplacement ? -1 : ByteOfChar(c);
    bytes += byte >= 0 ? static_cast<char>(byte) : '?';
  }
  return bytes;
}

std::string UnstorableCharactersText(const std::vector<std::string>& characters) {
  std::string text = "The receiver cannot store these characters:";
  for (const std::string& c : characters) text += " " + c;
  return text;
}

bool StorableName(std::string_view text, std::string& bytes) {
  NameBytes name = NameFromWindow(text);
  if (!name.ok()) {
    platform::ShowMessage(UnstorableCharactersText(name.unstorable), platform::MB_ICONEXCLAMATION);
    return false;
  }
  bytes = std::move(name.bytes);
  return true;
}

std::string PathToWindow(std::string_view path) { return ValidWindowText(path); }

std::string ValidWindowText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t begin = i;
    const char32_t c = NextChar(text, i);
    // A U+FFFD that stood in the text is kept as it was.
    if (c == kReplacement && i - begin == 1)
      AppendUtf8(out, kReplacement);
    else
      out.append(text.substr(begin, i - begin));
  }
  return out;
}

std::string_view WindowTextPrefix(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < count && i < text.size(); ++n) NextChar(text, i);
  return text.substr(0, i);
}

std::size_t WindowTextLength(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++n) NextChar(text, i);
  return n;
}
