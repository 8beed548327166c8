#pragma once
// Runs vymarii-cli (beside the benchmark) as a user would, its output
// dropped, and reads its time and peak memory (ru_maxrss).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct Run {
    qint64 ms = 0;
    long peakKb = 0;
    int exitCode = -1;
};

inline Run runCli(const QStringList &args)
{
    const QByteArray program = (QCoreApplication::applicationDirPath() + "/vymarii-cli").toLocal8Bit();
    std::vector<QByteArray> storage;
    storage.push_back(program);
    for (const QString &a : args)
        storage.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    QElapsedTimer t;
    t.start();
    // The child would write out again what this process still has buffered.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout))
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Run r;
    r.ms = t.elapsed();
    r.peakKb = usage.ru_maxrss;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

