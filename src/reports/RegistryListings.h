#pragma once
// The registry listings: companies, employees (complete and simplified), the
// four simple registries and the absence reasons, on the common page of the
// listings (A4 portrait; a header with the title, the page of the set and
// the print date; a footer with the count of the records listed).
//
// Each Build* function runs one listing as its opener does: it orders the
// registry for the run, reads every visible record into bands, puts the
// registry back as it found it and returns the laid-out document, which the
// container windows then preview and print.
#include "reports/ReportDocument.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <vector>

class Cursor;
class DataSource;
class TDmCadastro;
class TDmPonto;

// Texts of the page frame in the language of the run.
struct ListingTexts {
    QString pageOf = QString::fromUtf8("Página %1 de %2");
    QString registrosListados = "Registros listados: ";
};

struct ListingColumn {
    QString caption;
    double x = 0;                   // mm from the paper's left edge
    double width = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// A band of the detail: its height and its items placed from the band's top-left (x absolute).
struct ListingBand {
    double height = 0;
    std::vector<ReportItem> items;
};

struct ListingSpec {
    QString name;                   // rpCadastro, rpEmpresa, ...
    QString title;
    QString subtitle;               // empty: none
    std::vector<ListingColumn> columns;   // empty: the detail blocks carry their own captions
};

// The page frame of the listings, in mm.
namespace ListingPage {
inline constexpr double kWidth = 210, kHeight = 297;
inline constexpr double kLeft = 20, kRight = 15, kTop = 15, kBottom = 20;
inline constexpr double kContentLeft = kLeft, kContentRight = kWidth - kRight;   // 20 .. 195
inline constexpr double kFooterHeight = 12;
double bodyTop(const ListingSpec &listing);
inline constexpr double bodyBottom() { return kHeight - kBottom - kFooterHeight; }
} // namespace ListingPage

// Lays the bands out on as many pages as they need, with the header and
// footer on every page. Each footer shows the count of records listed up to
// the end of its page; the last one shows the total.
ReportDocument LayoutListing(const ListingSpec &listing, const std::vector<ListingBand> &bands, const ListingTexts &texts,
                             const QDateTime &printed);

// The texts of the listings of the report container in a language (its catalogue).
ListingTexts ListingTextsOf(const QString &language);
// A caption of the report container's catalogue in a language.
QString RelatorioText(const QString &key, const QString &language);

// --- The listings -----------------------------------------------------

// A simple registry (job titles, sectors, departments, cost centres): the
// code column from the registry's first field, the description column from
// its second, ordered by "inDesc" for the run.
ReportDocument BuildRelCadastro(DataSource &source, const QString &title, const QString &language);
// Companies, ordered by "inRazao" for the run.
ReportDocument BuildRelEmpresa(TDmCadastro &dm, const QString &language);
// Employees, complete or simplified, ordered by "inNome"; the employee list
// is walked without loading day records, and the list and day records are
// returned to where they were.
ReportDocument BuildRelFuncionario(TDmPonto &ponto, bool simplificado, const QString &language);
// Absence reasons, ordered by "inDesc" for the run (fixed Portuguese texts).
ReportDocument BuildRelMotivoAbono(TDmCadastro &dm);

// The catalogue keys of the simple registries' titles (main window catalogue).
QString RelCadastroTitleKey(const QString &tableName);

// Keeps the employee list and the day records where they are while a report
// walks the employees. A listing's walk detaches the list's after-scroll
// handler, and on leaving attaches it again, goes to the first employee and
// back to the remembered one; the label window only returns the list to the
// remembered employee. Both return the day records to their remembered record.
class EmployeeWalkScope {
public:
    enum class Mode { ListingWalk, KeepPositions };
    explicit EmployeeWalkScope(TDmPonto &ponto, Mode mode = Mode::ListingWalk);
    ~EmployeeWalkScope();
    EmployeeWalkScope(const EmployeeWalkScope &) = delete;
    EmployeeWalkScope &operator=(const EmployeeWalkScope &) = delete;

private:
    TDmPonto &ponto_;
    bool detached_;
    std::function<void(Cursor &)> afterScroll_;
    qint64 funcionario_ = 0;
    qint64 ponto_bookmark_ = 0;
};

// Masks every floating-point exception for its lifetime and sets the
// default floating-point environment again when it ends.
class FloatExceptionsMasked {
public:
    FloatExceptionsMasked();
    ~FloatExceptionsMasked();
    FloatExceptionsMasked(const FloatExceptionsMasked &) = delete;
    FloatExceptionsMasked &operator=(const FloatExceptionsMasked &) = delete;
};
