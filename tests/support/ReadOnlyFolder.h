#pragma once
// Makes a folder read-only for the length of a scope. Root ignores folder
// permissions, so when running as root the process also takes the identity
// of "nobody" meanwhile.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <sys/stat.h>
#include <unistd.h>

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString &folder) : folder_(QFile::encodeName(folder))
    {
        ::chmod(folder_.constData(), 0555);
        if (::geteuid() == 0)
            switched_ = ::seteuid(65534) == 0;
    }
    ~ReadOnlyFolder()
    {
        if (switched_)
            (void)::seteuid(0);
        ::chmod(folder_.constData(), 0700);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

private:
    QByteArray folder_;
    bool switched_ = false;
};
