#pragma once
// One program at a time on a data folder: the first start holds a lock file in
// the folder; a second start on the same folder is told so and ends.
#include <QLockFile>
#include <QString>
#include <memory>

// The held lock, or nullptr after telling the user that another program has
// the folder. A folder where no lock can be written (a read-only share) is
// used without one.
std::unique_ptr<QLockFile> lockDataFolder(const QString &folder);
