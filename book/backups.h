// Copies of a book kept before each save replaces it: <data dir>/Tallimo/backups/<book name>/
// <timestamp>.tlmo, the last ten per book, so an unlucky save can be undone by hand.
#pragma once
#include <string>

namespace tallimo {

inline constexpr int kBackupsKept = 10;

// $XDG_DATA_HOME/Tallimo, else ~/.local/share/Tallimo: the program's own data folder.
std::string UserDataDirectory();
// <data dir>/backups/<book file name without its extension>.
std::string BackupFolderFor(const std::string& bookPath, const std::string& dataDirectory);

// Keeps the file now at bookPath as the newest backup and drops all but the last kBackupsKept.
// The old file is linked rather than copied when the folders share a disk: saving never
// changes a file in place, so the link keeps the old contents. 0 or the errno that stopped it.
int KeepBackup(const std::string& bookPath, const std::string& dataDirectory);

// Why no backup was kept, for the user: the folder and the system's error.
std::string BackupFailureReason(const std::string& bookPath, const std::string& dataDirectory, int error);

}  // namespace tallimo
