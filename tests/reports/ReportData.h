/*
 * Each public method appends one row to a registry table and posts it at once, through a cursor
 * that writer() opens the first time a table is named and then reuses; standard() calls them in a
 * fixed order to build the whole registry. The cursors belong to this object and run on the
 * fixture's dbCadastro connection, so a ReportData must not outlive the DataFixture it was built
 * on. ReportData checks no codes itself, so what a duplicate or dangling code does is up to the
 * tables.
 */
#pragma once
// Registry rows for the report tests, written through cursors of the test's
// own on a DataFixture's tables: companies, the four simple registries,
// employees with their lookups, absence reasons. Free of any test framework
// so that the window tests use it too.
#include "data/TDmCadastro.h"
#include "support/DataFixture.h"

#include <QDate>
#include <memory>

class ReportData {
public:
    explicit ReportData(DataFixture &data) : data_(data) {}

    void empresa(int codigo, const QString &razao, const QString &cnpj, const QString &atividade = {})
    {
        Cursor &c = writer("Empresa");
        c.append();
        c["CodEmpresa"].setAsInteger(codigo);
        c["RazaoSocial"].setAsString(razao);
        // The trade name is the first blank-separated word of the legal name, so "Padaria Pão
        // Dourado Ltda." gives "Padaria"; a name with no blank is kept whole.
        c["NomeFantasia"].setAsString(razao.section(' ', 0, 0));
        c["CNPJ"].setAsString(cnpj);
        c["RamoAtividade"].setAsString(atividade);
        // The address, IE and CEP are the same for every company written here.
        c["Rua"].setAsString(QString::fromUtf8("Rua das Acácias"));
        c["Numero"].setAsString("1200");
        c["Bairro"].setAsString(QString::fromUtf8("Jardim Paulistânia"));
        c["CEP"].setAsString("01452-000");
        c["Cidade"].setAsString(QString::fromUtf8("São Paulo"));
        c["UF"].setAsString("SP");
        c["IE"].setAsString("110.042.490.114");
        c.post();
    }

    // A row of Cargo, Setor, Departamento or CentroCusto.
    void cadastro(const QString &table, double codigo, const QString &descricao)
    {
        Cursor &c = writer(table);
        c.append();
        // The fields are taken by position, not by name: the first gets the code and the second
        // the description, so each of the four tables must start with those two fields.
        c.fields().at(0)->setAsFloat(codigo);
        c.fields().at(1)->setAsString(descricao);
        c.post();
    }

    // An aggregate with defaults, so brace initialisation fills members in declaration order: {7,
    // "Ângela Araújo", 1, 2, 2, 2, 3} gives company 1, cargo 2, setor 2, dpto 2 and cost centre 3,
    // and keeps the default admission date.
    struct Funcionario {
        double cracha;
        QString nome;
        int empresa = 1;
        double cargo = 0, setor = 0, dpto = 0, cc = 0;   // 0: none
        QDate admissao = QDate(2020, 3, 2);
        // The default invalid date means the employee has not been dismissed.
        QDate rescisao = {};
        QString registro = "R-1", ctps = "12345", serie = "001";
        QString cpf = {};
    };
    void funcionario(const Funcionario &f)
    {
        Cursor &c = writer("Funcionario");
        c.append();
        c["Cracha"].setAsFloat(f.cracha);
        c["Nome"].setAsString(f.nome);
        c["CodEmpresa"].setAsInteger(f.empresa);
        // A lookup code of 0 is skipped, so that field is left as append() left it instead of
        // being written as 0.
        const std::pair<const char *, double> codes[] = {
            {"CodCargo", f.cargo}, {"CodSetor", f.setor}, {"CodDpto", f.dpto}, {"CodCC", f.cc}};
        for (const auto &[name, value] : codes)
            if (value != 0)
                c[name].setAsFloat(value);
        c["DtAdmissao"].setAsDate(f.admissao);
        // Only a valid dismissal date is written, so DtRescisao stays unset for active employees.
        if (f.rescisao.isValid())
            c["DtRescisao"].setAsDate(f.rescisao);
        c["Registro"].setAsString(f.registro);
        c["CTPS"].setAsString(f.ctps);
        c["SERIE"].setAsString(f.serie);
        if (!f.cpf.isEmpty())
            c["CPF"].setAsString(f.cpf);
        c.post();
    }

    void motivo(double codigo, const QString &descricao, const QString &abreviatura, bool dsr, const QString &computa)
    {
        Cursor &c = writer("MotivoAbono");
        c.append();
        c["CodAbono"].setAsFloat(codigo);
        c["DescAbono"].setAsString(descricao);
        c["Abreviatura"].setAsString(abreviatura);
        c["DSR"].setAsBoolean(dsr);
        c["Computa"].setAsString(computa);
        c.post();
    }

    // A small registry: two companies, lookups, five employees (one dismissed), three reasons.
    void standard()
    {
        empresa(1, QString::fromUtf8("Padaria Pão Dourado Ltda."), "12345678000195", QString::fromUtf8("Panificação"));
        empresa(2, QString::fromUtf8("Açougue Boi Bravo"), "98765432100", QString::fromUtf8("Comércio"));
        cadastro("Cargo", 1, "Padeiro");
        cadastro("Cargo", 2, QString::fromUtf8("Balconista"));
        cadastro("Cargo", 3, QString::fromUtf8("açougueiro"));
        cadastro("Setor", 1, QString::fromUtf8("Produção"));
        cadastro("Setor", 2, "Vendas");
        cadastro("Departamento", 1, "Operacional");
        cadastro("Departamento", 2, "Administrativo");
        cadastro("CentroCusto", 1, QString::fromUtf8("Fábrica"));
        cadastro("CentroCusto", 3, "Loja");
        // João is built separately because cpf is the last member; setting it by braces would mean
        // repeating every earlier default.
        Funcionario joao{42, QString::fromUtf8("João Conceição"), 1, 1, 1, 1, 1};
        joao.cpf = "12345678909";
        funcionario(joao);
        funcionario({7, QString::fromUtf8("Ângela Araújo"), 1, 2, 2, 2, 3});
        funcionario({15, QString::fromUtf8("Bruno Simões"), 2, 3, 2, 1, 3});
        funcionario({8, QString::fromUtf8("Cláudia Müller"), 1, 1, 1, 1, 3});
        // This is the only employee with a dismissal date (admitted 2019-01-02, dismissed
        // 2023-12-31), so it is the one that dismissed-employee filters act on.
        funcionario({99, QString::fromUtf8("Zé Demitido"), 1, 1, 1, 1, 1, QDate(2019, 1, 2), QDate(2023, 12, 31)});
        motivo(1, QString::fromUtf8("Atestado médico"), "Atest", false, "Horas trabalhadas");
        motivo(2, QString::fromUtf8("Falta não justificada"), "Falta", true, "Horas faltosas");
        motivo(3, QString::fromUtf8("abono do gerente"), "Abono", false, QString::fromUtf8("Não computa"));
    }

private:
    // The lookup is a linear search by table name. The first use creates a cursor named
    // "reportWriter" plus the table and opens it. The returned reference stays valid when the
    // vector grows, because each Cursor lives in its own unique_ptr.
    Cursor &writer(const QString &table)
    {
        for (auto &w : writers_)
            if (w->tableName() == table)
                return *w;
        writers_.push_back(std::make_unique<Cursor>(data_.dm().dbCadastro, "reportWriter" + table, table));
        writers_.back()->open();
        return *writers_.back();
    }

    // A reference, so the fixture must outlive this object.
    DataFixture &data_;
    std::vector<std::unique_ptr<Cursor>> writers_;
};
