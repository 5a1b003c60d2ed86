// program_satellites [--satellites] DB.qcf
// Prints each program of a database file as "name<TAB>satellite", one a
// line, in the table's order; with --satellites the satellites' names in
// theirs. What the window tests outside the program's process read back of a
// saved database.
#include <cstdint>
#include <cstdio>
#include <string>

#include "database/stb_database.h"
#include "database/table_ids.h"

int main(int argc, char** argv) {
  const bool satellites = argc == 3 && std::string(argv[1]) == "--satellites";
  if (argc != 2 && !satellites) {
    std::fprintf(stderr, "usage: %s [--satellites] DB.qcf\n", argv[0]);
    return 2;
  }
  const char* path = argv[argc - 1];
  CStbDatabase database;
  if (database.Load(path) != 0) {
    std::fprintf(stderr, "%s: cannot load\n", path);
    return 1;
  }
  std::uint32_t count = 0;
  if (satellites) {
    database.GetParam(db::PAR_SAT_COUNT, count);
    for (std::uint32_t s = 0; s < count; ++s) {
      db::table_record sat;
      if (database.GetRecord(db::TBL_SAT, s, sat) != 0) return 1;
      std::printf("%s\n", sat.name.c_str());
    }
    return 0;
  }
  database.GetParam(db::PAR_PROGRAM_COUNT, count);
  for (std::uint32_t p = 0; p < count; ++p) {
    db::table_record program;
    db::table_record ts;
    db::table_record sat;
    if (database.GetRecord(db::TBL_PROGRAM, p, program) != 0) return 1;
    std::string sat_name = "?";
    if (database.GetRecord(db::TBL_TS, program.slot[db::program_slot::ts_index], ts) == 0) {
      const int sat_index = database.FindSatelliteIndex(ts.slot[db::ts_slot::sat_id]);
      if (sat_index >= 0 && database.GetRecord(db::TBL_SAT, static_cast<std::uint32_t>(sat_index), sat) == 0) {
        sat_name = sat.name;
      }
    }
    std::printf("%s\t%s\n", program.name.c_str(), sat_name.c_str());
  }
  return 0;
}
