#pragma once

#include <string>
#include <string_view>
#include <vector>

// Window text: the one form in which ui_logic/ and the engine hand texts to
// the window (message boxes, dialog fields, combo items, list rows, tips,
// status bar, titles) is UTF-8. A text is built from pieces that each come
// in their own encoding, and each piece is converted where it enters that
// form:
// - a database name (16 bytes in the Windows-1252 code page) with
//   NameToWindow, and back with NameFromWindow;
// - a file path (in the file-name encoding, UTF-8 on the desktops the editor
//   runs on) with PathToWindow;
// - the program's own texts are ASCII and need nothing.
// The window turns window text into its own strings with ValidWindowText, so
// that a piece that is not UTF-8 after all shows replacement characters
// instead of emptying the whole text.
//
// The tree is the one control whose item texts are names as the tables hold
// them, because the engine and the views find its items again by comparing
// their texts with the tables (platform::TreeControl); the tree control
// converts them with the same pair where it shows and reads them.

// The window text of a name's bytes in the Windows-1252 code page. Every
// byte has a character, so every name comes back whole from NameFromWindow:
// the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) become the control characters U+0081 and so on, and the
// character-table bytes 1 to 31 the control characters U+0001 to U+001F.
std::string NameToWindow(std::string_view name);

// A window text as a name's bytes. unstorable lists, once each and in the
// order they first appear, the characters (as UTF-8) that the code page
// cannot hold; bytes then lacks them, and the caller must not store it.
struct NameBytes {
  std::string bytes;
  std::vector<std::string> unstorable;
  bool ok() const { return unstorable.empty(); }
};
NameBytes NameFromWindow(std::string_view text);

// A window text in the Windows-1252 code page for a file that is read in
// that code page throughout: each character the code page cannot hold
// (a replacement character included) becomes "?".
std::string WindowTextToCodePage(std::string_view text);

// The refusal for characters the code page cannot hold:
// "The receiver cannot store these characters: Ł ź".
std::string UnstorableCharactersText(const std::vector<std::string>& characters);

// Converts text with NameFromWindow; when a character cannot be stored,
// shows UnstorableCharactersText and returns false (bytes is then left as
// it was).
bool StorableName(std::string_view text, std::string& bytes);

// The window text of a path in the file-name encoding.
std::string PathToWindow(std::string_view path);

// The text as valid UTF-8: every byte that does not begin or continue a
// well-formed UTF-8 sequence becomes U+FFFD, the replacement character.
std::string ValidWindowText(std::string_view text);

// The first count characters (code points) of a window text.
std::string_view WindowTextPrefix(std::string_view text, std::size_t count);
// The number of characters (code points) of a window text.
std::size_t WindowTextLength(std::string_view text);
