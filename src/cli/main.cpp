// vymarii-cli: the command-line companion over the same core as the program.
//   vymarii-cli [--data DIR] check
// creates the missing tables of the data folder and checks the twelve, with
// progress on stderr; exits 1 when a table still cannot be opened.
#include "data/Schema.h"
#include "engine/TableFile.h"
#include "platform/Progress.h"
#include "settings/Configuracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

class StderrBar final : public ProgressBar {
public:
    void setPosition(int percent) override { std::fprintf(stderr, "  %3d%%\n", percent); }
};

class StderrLabel final : public StatusLabel {
public:
    void setText(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

int usage()
{
    std::fprintf(stderr, "usage: vymarii-cli [--data DIR] check\n");
    return 2;
}

int check(const QString &folderIn)
{
    QString folder = QDir::fromNativeSeparators(folderIn);
    if (!folder.endsWith('/'))
        folder += '/';
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "Cannot create the data folder %s\n", qPrintable(folder));
        return 1;
    }
    StderrBar bar;
    StderrLabel label;
    try {
        MakeAllTablesProgress(folder, false, false, &bar, &label);
    } catch (const EngineError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    int failures = 0;
    for (const QString &table : TableNames()) {
        const QString path = folder + table + ".DAT";
        try {
            TableFile file(path);
            std::printf("%-20s ok\n", qPrintable(table));
        } catch (const EngineError &e) {
            ++failures;
            std::printf("%-20s %s\n", qPrintable(table), qPrintable(e.message()));
        }
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString data;
    while (!args.isEmpty() && args.first().startsWith("--")) {
        const QString opt = args.takeFirst();
        if (opt == "--data" && !args.isEmpty())
            data = args.takeFirst();
        else
            return usage();
    }
    if (args.size() != 1 || args.first() != "check")
        return usage();
    if (data.isEmpty()) {
        configuracao().restore();
        data = configuracao().PastaTabelas_Text.isEmpty() ? Configuracao::defaultTablesFolder()
                                                          : configuracao().PastaTabelas_Text;
    }
    return check(data);
}
