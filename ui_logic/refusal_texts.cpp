/*
 * Builds the refusal messages from table sizes, favourite list numbers, database results and the
 * part that a stale paste lacks. Each function returns a new string and none of them touches the
 * database.
 */
#include "ui_logic/refusal_texts.h"

#include <cstdio>

#include "database/records.h"
#include "database/table_ids.h"

std::string FavouriteListFullText(int k, std::uint32_t count) {
  // k counts from 0 and the list name from 1: k 0 with count 200 gives "The favourite list FAV1 is
  // full (200 programs)".
  return "The favourite list FAV" + std::to_string(k + 1) + " is full (" + std::to_string(count) +
         " programs). Remove a program from it first.";
}

std::string ProviderTableFullText() {
  return "The provider table is full (" + std::to_string(db::kMaxProviders) +
         " providers). Choose a provider from the list.";
}

std::string ProgramTableFullText() {
  return "The program table is full (" + std::to_string(db::kMaxPrograms) +
         " programs). Delete a program first.";
}

std::string EditWriteRefusedText(int table, int result, int k) {
  char head[48];
  // Two ints of at most 11 characters each fit the buffer; for example, table 3 and result -2 give
  // "Error: 3->(-2)" followed by a newline.
  std::snprintf(head, sizeof head, "Error: %d->(%d)\n", table, result);
  std::string what;
  switch (table) {
    case db::TBL_PROGRAM: what = "The program table"; break;
    case db::TBL_PROVIDER: what = "The provider table"; break;
    // A negative k, which is the default, names no particular list.
    case db::TBL_FAV: what = k >= 0 ? "The favourite list FAV" + std::to_string(k + 1) : "A favourite list"; break;
    default: what = "The database"; break;
  }
  return head + what + " refused the change. Nothing of it was stored.";
}

std::string StalePasteText(const std::string& name, db::stale_part missing) {
  const char* why = missing == db::stale_part::transponder ? "its transponder no longer exists"
                    : missing == db::stale_part::provider  ? "its provider no longer exists"
                                                           : "it is no longer in the program table";
  return "The program \"" + name + "\" cannot be pasted: " + why + ".\nNothing was pasted.";
}
