/*
 * Keeps a pointer to the clock in force. It starts at, and falls back to, a clock that answers the
 * system's current date and time.
 */
#include "platform/Clock.h"

namespace {
class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
SystemClock systemClock;
const Clock *current = &systemClock;
} // namespace

const Clock &currentClock() { return *current; }
void setClock(const Clock *c) { current = c ? c : &systemClock; }
