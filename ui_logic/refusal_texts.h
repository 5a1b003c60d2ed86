#pragma once

#include <cstdint>
#include <string>

#include "database/clipboard_paste.h"

// Texts of refusals that say what is full or missing and what to do: the
// channel dialog's room checks, its failed writes and a paste whose record
// names rows that are gone.

// A favourite list (k 0 to 8) that cannot take the program:
// "The favourite list FAV1 is full (200 programs). Remove a program from it first."
std::string FavouriteListFullText(int k, std::uint32_t count);
// The provider table has no room for a typed provider.
std::string ProviderTableFullText();
// The program table has no room for a new program.
std::string ProgramTableFullText();

// A write of the channel dialog's OK that the database refused after every
// check had passed; everything this OK wrote has been undone. The first line
// is "Error: %d->(%d)" with the table id and the result; the second names
// the table (favourite list k for the favourite table).
std::string EditWriteRefusedText(int table, int result, int k = -1);

// A paste refused because a record names a row that is gone (missing is not
// none): "The program "NAME" cannot be pasted: its transponder no longer
// exists.\nNothing was pasted." name is window text.
std::string StalePasteText(const std::string& name, db::stale_part missing);
