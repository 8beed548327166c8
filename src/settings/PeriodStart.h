#pragma once
// The period start day setting: the rewrite of a typed start day. The
// default period that follows from it is with the attendance period.
#include <QString>
#include <optional>

// The typed start day rewritten as the setting keeps it: trimmed, as its
// number with at least two digits ("7" gives "07"). A text that is not a
// whole number from 1 to 31 gives no value and a message for the user in
// `problem`.
std::optional<QString> rewriteStartDay(const QString &typed, QString *problem = nullptr);
