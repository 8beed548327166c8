#include "platform/SingleInstance.h"
#include "platform/MessageService.h"

#include <QDir>

std::unique_ptr<QLockFile> lockDataFolder(const QString &folder)
{
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath("VymarII.lck"));
    // Never stale while its owner lives; a lock left by a crash is taken over.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return lock;
    if (lock->error() == QLockFile::LockFailedError) {
        showMessage(QString::fromUtf8("O Vymar II já está aberto com a pasta das tabelas\n%1\n"
                                      "Use a janela que já está aberta.")
                        .arg(QDir::toNativeSeparators(folder)),
                    QString::fromUtf8("Atenção"), MsgIcon::Warning);
        return nullptr;
    }
    return std::make_unique<QLockFile>(QString());
}
