#pragma once
// Runs a cursor operation started by a control (a button, a grid cell, an
// edit) the way the program reports failures: a handler's silent abort ends
// it quietly (the handler already showed its message), an engine error is
// shown in a message box with the engine's text. Returns true when the
// operation ran to its end.
#include <functional>

bool runCursorAction(const std::function<void()> &action);
