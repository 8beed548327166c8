#pragma once
// Runs a cursor operation started by a control (a button, a grid cell, an
// edit) the way the program reports failures: a handler's silent abort ends
// it quietly (the handler already showed its message), an engine error is
// shown in a message box in the program's words, the engine's text under
// "Detalhes". Returns true when the operation ran to its end.
#include <QString>
#include <functional>

class EngineError;

bool runCursorAction(const std::function<void()> &action);

// The program's sentence for an engine error, naming the table when the
// engine's text starts with a cursor name ("tbCargo: ..." gives "a tabela de
// cargos").
QString engineErrorSentence(const EngineError &error);
// The data layer may install a sentence of its own that comes first (a
// damaged table, which it repairs at the next start, named in the user's
// language); it returns an empty text for the errors it leaves alone.
void setEngineErrorText(std::function<QString(const EngineError &)> text);
// Shows it, the engine's text under "Detalhes".
void showEngineError(const EngineError &error);
