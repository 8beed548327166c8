/*
 * Cursor-free rules of the employee registry used by the employee handlers and windows.
 * employeeVisible decides list visibility with a cached folded search text. employeeSaveValuesOf
 * and checkEmployeeSave collect and check a save in a fixed order. cpfTakenByOther and badgeTaken
 * search stored rows through cursors of their own when filters could hide them. The last two
 * functions build the texts of the calculated fields.
 */
#include "registry/EmployeeRules.h"
#include "engine/Cursor.h"
#include "engine/Sqlite.h"
#include "settings/Catalogue.h"

// The folded search text is kept in statics shared by all calls. With an empty search and the
// dismissed shown, every row passes. An employee dismissed on the period's first day is still
// shown, because only a start later than the dismissal hides the row.
bool employeeVisible(const QString &nome, const QDate &dtRescisao, const QString &searchText, bool showDismissed,
                     const QDate &periodStart)
{
    // Letter case and accents both ignored: "mar" finds "Márcia", as the
    // name index orders them. Called for every row of the list: the search
    // text is folded again only when it changes.
    static QString foldedFrom, folded;
    if (searchText != foldedFrom) {
        folded = foldForCompare(searchText);
        foldedFrom = searchText;
    }
    if (!searchText.isEmpty() && !foldForCompare(nome).contains(folded))
        return false;
    if (!showDismissed && dtRescisao.isValid() && periodStart.isValid() && periodStart > dtRescisao)
        return false;
    return true;
}

EmployeeSaveValues employeeSaveValuesOf(const Cursor &c)
{
    EmployeeSaveValues v;
    // Badge, company and dates stay QVariant so a null field can be told apart from a zero or
    // empty value.
    v.cracha = c["Cracha"].value();
    v.codEmpresa = c["CodEmpresa"].value();
    v.dtAdmissao = c["DtAdmissao"].value();
    v.pis = c["PIS"].asString();
    v.dtRescisao = c["DtRescisao"].value();
    v.cpf = c["CPF"].asString();
    return v;
}

// Checks run in the order of EmployeeField, and the first failure is returned. A dismissal on the
// admission day passes. PIS goes to pisValido, which accepts blank or zero, and an empty CPF skips
// its check.
std::optional<EmployeeCheckFailure> checkEmployeeSave(const EmployeeSaveValues &v)
{
    if (v.cracha.isNull() || !v.cracha.isValid())
        return EmployeeCheckFailure{EmployeeField::Cracha,
                                    catalogue(QStringLiteral("TfrPrincipalSolvane")).text(QStringLiteral("STR_14")),
                                    true};
    if (v.codEmpresa.isNull() || v.codEmpresa.toString().trimmed().isEmpty())
        return EmployeeCheckFailure{EmployeeField::Empresa,
                                    QString::fromUtf8("Um funcionário não pode ser salvo sem uma empresa vinculada!"),
                                    false};
    // A non-null admission value of another type passes this test. If it then gives no valid date,
    // the dismissal comparison below is skipped.
    const bool semAdmissao = v.dtAdmissao.isNull() || !v.dtAdmissao.isValid() ||
                             (v.dtAdmissao.typeId() == QMetaType::QDate && !v.dtAdmissao.toDate().isValid());
    if (semAdmissao)
        return EmployeeCheckFailure{EmployeeField::Admissao,
                                    QString::fromUtf8("Um funcionário não pode ser salvo sem uma data de Admissão!"),
                                    false};
    const QDate admissao = v.dtAdmissao.toDate();
    const QDate rescisao = v.dtRescisao.isNull() ? QDate() : v.dtRescisao.toDate();
    if (rescisao.isValid() && admissao.isValid() && rescisao < admissao)
        return EmployeeCheckFailure{
            EmployeeField::Rescisao,
            QString::fromUtf8("A data de rescisão não pode ser anterior à data de admissão."), false};
    if (!pisValido(v.pis))
        return EmployeeCheckFailure{EmployeeField::Pis, QString::fromUtf8("O Número de PIS informado não é válido."),
                                    false};
    if (!v.cpf.isEmpty() && !cpfValido(v.cpf))
        return EmployeeCheckFailure{EmployeeField::Cpf,
                                    catalogue(QStringLiteral("PaCadastroFuncionario")).text(QStringLiteral("STR_01")),
                                    false};
    return std::nullopt;
}

// The index range cpf..cpf leaves only the rows holding that CPF. A null own badge becomes -1, so
// any stored holder whose badge differs from -1 counts as another employee.
bool cpfTakenByOther(const Cursor &employees, const QString &cpf, const QVariant &ownBadge)
{
    if (cpf.isEmpty())
        return false;
    // A cursor of its own: the list's filter may hide the other employee.
    Cursor stored(employees.database(), QStringLiteral("tbCpfProcura"), employees.tableName());
    stored.open();
    stored.setIndexName(QStringLiteral("inCPF"));
    stored.setRange({cpf}, {cpf});
    const double own = ownBadge.isNull() ? -1 : ownBadge.toDouble();
    for (stored.first(); !stored.eof(); stored.next())
        if (stored["Cracha"].asFloat() != own)
            return true;
    return false;
}

// Text that does not parse as a number, or an inactive cursor, gives false. An unfiltered cursor
// is switched to its primary index and refreshed before findKey, so a match leaves the cursor on
// that employee.
bool badgeTaken(Cursor &tbFuncionarioProcura, const QString &typedBadge)
{
    bool isNumber = false;
    const double badge = typedBadge.trimmed().toDouble(&isNumber);
    if (!isNumber || !tbFuncionarioProcura.active())
        return false;
    if (tbFuncionarioProcura.filtered()) {
        // The employee filter of a collective operation may hide the badge:
        // ask the stored table.
        Cursor stored(tbFuncionarioProcura.database(), QStringLiteral("tbCrachaProcura"),
                      tbFuncionarioProcura.tableName());
        stored.open();
        return stored.findKey({badge});
    }
    if (!tbFuncionarioProcura.indexName().isEmpty())
        tbFuncionarioProcura.setIndexName(QString());
    tbFuncionarioProcura.refresh();
    return tbFuncionarioProcura.findKey({badge});
}

// The double is truncated, so 12.7 gives "00000000012". A number longer than 11 digits keeps all
// its digits, because rightJustified does not cut.
QString codigoCrachaText(const QVariant &cracha)
{
    if (cracha.isNull() || !cracha.isValid())
        return {};
    const qlonglong n = qlonglong(cracha.toDouble());
    return QString::number(n).rightJustified(11, QLatin1Char('0'));
}

// The loop stops once six initials are collected, so all seven flags give "DSTQQS". FolgaSeg and
// FolgaQua alone give "SQ".
QString descFolgaText(const std::array<bool, 7> &folgas)
{
    static const char initials[7] = {'D', 'S', 'T', 'Q', 'Q', 'S', 'S'};
    QString text;
    for (int i = 0; i < 7 && text.size() < 6; ++i)
        if (folgas[size_t(i)])
            text += QLatin1Char(initials[i]);
    return text;
}
