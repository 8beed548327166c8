#pragma once
// The settings of the program: one object for the whole run, whose members are
// the live values that every rule reads and that the settings window edits.
// Members are named after the settings window's control and property, which
// are also the keys of the stored ones in "VymarII.ini", section "Configs".
#include "platform/Branding.h"

#include <QString>
#include <optional>

class Configuracao {
public:
    static constexpr const char *Section = "Configs";
    // Written with every save; a file is read back only when it holds at least 0.
    static constexpr int FormVersion = 0;
    // The reseller contact shown when the file names none.
    static constexpr const char *DefaultContato = branding::OrvanteSite;

    // Stored settings.
    QString cbDiaInicioPonto_Text = QStringLiteral("01");  // day the attendance period starts
    bool cbCalculoHoraFaltosa_Checked = false;  // count missing hours on an absent day
    bool cbExibirDemitidos_Checked = false;     // show dismissed employees
    bool cbBloqDadosFun_Checked = false;        // employee list locked against editing
    bool ckGeraNoturno_Checked = true;          // night premium
    // Data folder with "/" separators; empty until resolved (then the program
    // folder followed by "Tabelas/").
    QString PastaTabelas_Text;

    // Not stored: back to these values at every start.
    int rgDDSR_ItemIndex = 0;  // 0: DDSR per absent day, 1: per missing hours from the threshold
    QString meHoraFaltosaDDSR_Text = QStringLiteral("01:00");
    bool cbDesabilitaHoraExtra_Checked = false;
    bool cbPermiteEdicao_Checked = false;

    // Reloads the stored settings from settingsFilePath(). A key that is
    // missing or holds no valid value leaves its member as it is; nothing is
    // read when the file is missing or its "FormVersion" is below 0.
    void restore();
    // Writes the stored settings and "FormVersion" to settingsFilePath(),
    // keeping every other line of the file. Returns false with `error` filled
    // when the file cannot be written (the old file is then untouched).
    bool save(QString *error = nullptr) const;

    // Every member back to its initial value.
    void resetToDefaults() { *this = Configuracao(); }

    // The message saying that the start day read from the file was not a day
    // from 01 to 31 (and "01" is used): given once in a run, when it happened.
    std::optional<QString> takeStartDayNotice();

    // The data folder when none is stored: the program folder followed by "Tabelas/".
    static QString defaultTablesFolder();

    // The two keys of the same section that the main window reads and writes
    // for itself, straight from and to the file.
    static QString contato();
    static bool setContato(const QString &value, QString *error = nullptr);
    static QString logo();
    static bool setLogo(const QString &value, QString *error = nullptr);

private:
    QString refusedStartDay_;          // the unusable start day last read (null: none)
    bool startDayNoticeGiven_ = false;
};

// The settings of this run.
Configuracao &configuracao();

// "True"/"False" as the settings file holds them.
QString boolText(bool value);
// Reads "True"/"False" in any letter case, or a whole number (0 is false);
// anything else leaves `value` unchanged and returns false.
bool parseBoolText(const QString &text, bool &value);
