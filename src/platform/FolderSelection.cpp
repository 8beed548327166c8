/*
 * Holds the folder question in force. By default its empty answer keeps the folder field unchanged
 * and does not cancel.
 */
#include "platform/FolderSelection.h"

namespace {
class KeepFolder final : public FolderSelection {
public:
    FolderSelectionResult select(const QString &) override { return {}; }
};
KeepFolder keepFolder;
FolderSelection *current = &keepFolder;
} // namespace

FolderSelection &folderSelection() { return *current; }
void setFolderSelection(FolderSelection *selection) { current = selection ? selection : &keepFolder; }
