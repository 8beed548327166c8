#include "time/ScheduleCache.h"
#include "engine/Database.h"

quint64 TableWriteWatch::stamp()
{
    std::shared_ptr<OpenTable> t = table_.lock();
    if (!t) {
        // Closed and opened again (or never seen): whatever was remembered is void.
        t = db_.acquire(tableName_);
        table_ = t;
        ++openings_;
    }
    return (openings_ << 40) + t->writeCount;
}

int ScheduleCache::codeInForce(const std::vector<Assignment> &newestFirst, qint64 day)
{
    for (const Assignment &a : newestFirst)
        if (a.firstDay <= day)
            return a.code;
    return 0;
}
