#pragma once
// Applies a language of a catalogue to a window.
//
// Every text-bearing property named in the catalogue is set on the object of
// that objectName inside the window (the window itself for its own name):
//   stCaptions      window title; text of labels, buttons, actions; title of
//                   group boxes and menus; tab text of a tab page
//   stHints         tool tip
//   stMultiLines    Component.Items: combo box and list items, or the option
//                   buttons of a group box in order
//   stCollections   Grid.Columns[i].Title.Caption: horizontal header of a
//                   QTableWidget or of a QTableView's model
//   stOtherStrings  Component.Property: Title/Caption (window title), Hint,
//                   Text, EditMask (input mask), InitialDir (dialog folder)
// and the standard dialog captions of the language are put in force for every
// message box. Fonts and character sets are left to the platform (the texts
// are Unicode), display labels belong to the data fields of the data modules.
//
// An entry with no text for the language leaves the design text: the design
// texts are remembered on the window the first time they are replaced, so
// going back to a language restores them where that language has no text.
#include "settings/Catalogue.h"

class QWidget;

void ApplyLanguage(QWidget *window, const Catalogue &catalogue, const QString &language);
