#pragma once
// Today and now come from here, so that a test can fix the date.
#include <QDate>
#include <QDateTime>

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

// The clock in force: the system clock unless a test or the command line fixed one.
const Clock &currentClock();
// Installs a clock (not owned); nullptr restores the system clock.
void setClock(const Clock *c);

// A clock that always answers the same instant.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime at) : at_(std::move(at)) {}
    QDateTime now() const override { return at_; }
    void set(QDateTime at) { at_ = std::move(at); }
private:
    QDateTime at_;
};
