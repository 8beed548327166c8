/*
 * Reads and writes the program's settings in section "Configs" of the ini file at
 * settingsFilePath(), and keeps one live instance, returned by configuracao(). restore overwrites
 * only the members whose key is present and holds a usable value, and it sends the attendance
 * start day through rewriteStartDay. A refused start day is kept for a single notice. save writes
 * every stored member, and writeOne does the same for single keys; both load the current file
 * first, so the other keys are kept. contato and logo go straight to the file and live in no
 * member.
 */
#include "settings/Configuracao.h"

#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "settings/Catalogue.h"
#include "settings/PeriodStart.h"


namespace {

const QString section = QString::fromLatin1(Configuracao::Section);

// The program ran on Windows, so a stored folder may use "\".
QString withForwardSlashes(QString path) { return path.replace('\\', '/'); }

void readBool(const IniFile &ini, const char *key, bool &member)
{
    const QString key_ = QString::fromLatin1(key);
    // A missing key, or text that parseBoolText refuses, leaves the member as it was.
    if (ini.contains(section, key_))
        parseBoolText(ini.value(section, key_), member);
}

void readText(const IniFile &ini, const char *key, QString &member)
{
    const QString key_ = QString::fromLatin1(key);
    if (ini.contains(section, key_))
        member = ini.value(section, key_);
}

bool writeOne(const char *key, const QString &value, QString *error)
{
    // Each call loads the file, changes the one key, and saves, so the other keys and the
    // in-memory members are untouched.
    IniFile ini(settingsFilePath());
    ini.setValue(section, QString::fromLatin1(key), value);
    return ini.save(error);
}

} // namespace

QString boolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

bool parseBoolText(const QString &text, bool &value)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    bool isNumber = false;
    // For example, " 2 " gives true, "0" gives false, and "yes" leaves value unchanged and returns
    // false.
    const long long n = t.toLongLong(&isNumber);
    if (isNumber)
        value = n != 0;
    return isNumber;
}

void Configuracao::restore()
{
    IniFile ini;
    // A missing or unreadable file leaves every member, including any earlier refused start day,
    // as it was.
    if (!ini.load(settingsFilePath()))
        return;
    bool versionOk = false;
    const int version = ini.value(section, QStringLiteral("FormVersion")).trimmed().toInt(&versionOk);
    // Only a valid negative version stops the read. A missing or non-numeric FormVersion reads on;
    // "-1" stops.
    if (versionOk && version < 0)
        return;

    // A start day that is not 1 to 31 would give a period that ends before
    // it starts: it reads as "01", and the program says so once.
    QString startDay = cbDiaInicioPonto_Text;
    // startDay is seeded with the current value, so a missing key sends the current day through
    // rewriteStartDay.
    readText(ini, "cbDiaInicioPonto_Text", startDay);
    if (const std::optional<QString> day = rewriteStartDay(startDay)) {
        cbDiaInicioPonto_Text = *day;
    } else {
        cbDiaInicioPonto_Text = QStringLiteral("01");
        // The refused raw text is kept for takeStartDayNotice, while the member falls back to
        // "01".
        refusedStartDay_ = startDay;
    }
    readBool(ini, "cbCalculoHoraFaltosa_Checked", cbCalculoHoraFaltosa_Checked);
    readBool(ini, "cbExibirDemitidos_Checked", cbExibirDemitidos_Checked);
    readBool(ini, "cbBloqDadosFun_Checked", cbBloqDadosFun_Checked);
    readBool(ini, "ckGeraNoturno_Checked", ckGeraNoturno_Checked);
    readText(ini, "PastaTabelas_Text", PastaTabelas_Text);
    // Stored paths are turned to forward slashes when read and again when saved.
    PastaTabelas_Text = withForwardSlashes(PastaTabelas_Text);
}

bool Configuracao::save(QString *error) const
{
    IniFile ini(settingsFilePath());
    ini.setValue(section, QStringLiteral("cbDiaInicioPonto_Text"), cbDiaInicioPonto_Text);
    ini.setValue(section, QStringLiteral("cbCalculoHoraFaltosa_Checked"), boolText(cbCalculoHoraFaltosa_Checked));
    ini.setValue(section, QStringLiteral("cbExibirDemitidos_Checked"), boolText(cbExibirDemitidos_Checked));
    ini.setValue(section, QStringLiteral("cbBloqDadosFun_Checked"), boolText(cbBloqDadosFun_Checked));
    ini.setValue(section, QStringLiteral("ckGeraNoturno_Checked"), boolText(ckGeraNoturno_Checked));
    ini.setValue(section, QStringLiteral("PastaTabelas_Text"), withForwardSlashes(PastaTabelas_Text));
    ini.setValue(section, QStringLiteral("FormVersion"), QString::number(FormVersion));
    return ini.save(error);
}

std::optional<QString> Configuracao::takeStartDayNotice()
{
    // Once the notice has been given, later refusals in the same run produce no further notice.
    if (refusedStartDay_.isNull() || startDayNoticeGiven_)
        return std::nullopt;
    startDayNoticeGiven_ = true;
    // The refused text is cut to its first 20 characters and put in place of %1 in STR_15.
    return catalogue(QStringLiteral("TfrConfiguracao")).text(QStringLiteral("STR_15")).arg(refusedStartDay_.left(20));
}

QString Configuracao::defaultTablesFolder() { return programFolder() + QStringLiteral("Tabelas/"); }

QString Configuracao::contato()
{
    // When the file has no "Contato" key, DefaultContato is returned.
    return IniFile(settingsFilePath()).value(section, QStringLiteral("Contato"), QString::fromLatin1(DefaultContato));
}

bool Configuracao::setContato(const QString &value, QString *error) { return writeOne("Contato", value, error); }

QString Configuracao::logo() { return IniFile(settingsFilePath()).value(section, QStringLiteral("Logo")); }

bool Configuracao::setLogo(const QString &value, QString *error)
{
    return writeOne("Logo", withForwardSlashes(value), error);
}

Configuracao &configuracao()
{
    // A function-local static: one object, created on first call and shared by every caller in the
    // run.
    static Configuracao settings;
    return settings;
}
