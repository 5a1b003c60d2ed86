#pragma once

#include <string>
#include <vector>

// The association of database files (*.qcf) with the editor, for the user who
// runs it: a shared-mime-info type with its icon, the program's icon and a
// desktop entry that opens such a file with the program, all under the user's
// data directory ($XDG_DATA_HOME, else ~/.local/share). Nothing system-wide
// is touched.
namespace platform {

inline constexpr const char* kDatabaseMimeType = "application/x-kvx7300edit-database";
inline constexpr const char* kDatabaseTypeName = "KVX7300Edit Database";
inline constexpr const char* kDatabaseTypeDescription = "KVX7300Editor Database";

struct AssociationFile {
  std::string path;     // absolute path of the file
  std::string content;  // its whole text
};

// The user's data directory: $XDG_DATA_HOME when set and absolute, else
// $HOME/.local/share; empty when neither can be found.
std::string UserDataDirectory();

// The path of the running program as the process reports it; empty when it
// cannot be read.
std::string ExecutablePath();

// Quotes one argument of a desktop entry's Exec key: between double quotes,
// with the characters the entry format reserves escaped, and '%' doubled.
std::string QuoteExecArgument(const std::string& argument);

// The files that make up the association of *.qcf with the program at
// executable, under data_dir: the mime type, its icon, the program's icon and
// the desktop entry.
std::vector<AssociationFile> AssociationFiles(const std::string& data_dir,
                                              const std::string& executable);

// Writes each file whose content differs from what stands on disk (through a
// temporary file and a rename) and, when anything was written, asks the
// desktop's caches to reread the folders without waiting for them. Every
// failure is ignored: without a writable data directory the start goes on
// unchanged. Returns the number of files written.
int WriteFileAssociation(const std::string& data_dir, const std::string& executable,
                         bool refresh_caches);

}  // namespace platform
