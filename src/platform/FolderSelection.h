#pragma once
// The question asked at start-up when the stored data folder does not exist.
#include <QString>

struct FolderSelectionResult {
    // The folder the user confirmed with "Ok"; empty when the folder field is to stay as it was.
    QString chosenFolder;
    // The start-up verdict: true when "Cancelar" was the last button pressed
    // (the program ends once start-up has finished).
    bool cancelled = false;
};

class FolderSelection {
public:
    virtual ~FolderSelection() = default;
    // Shows the question modally, proposing `proposedFolder` in the directory field.
    virtual FolderSelectionResult select(const QString &proposedFolder) = 0;
};

// The service in force; before any is installed the answer leaves the folder
// field unchanged and does not cancel (the command line and tests use that).
FolderSelection &folderSelection();
void setFolderSelection(FolderSelection *selection);
