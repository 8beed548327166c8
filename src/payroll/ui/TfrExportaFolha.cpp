/*
 * Lets the user set up and run the payroll export on top of the shared month-output frame: an
 * events table with one row per quantity, the employee identifier, the file layout, the
 * fixed-width template, the quantity format, the encoding and the target file. On each showing the
 * saved settings are loaded into the widgets by showChoices, and choices() reads the widgets back
 * into a PayrollSettings. Exporting validates those choices and the period, collects the month's
 * figures with progress, builds the file, writes it whole, and only then saves the choices and
 * reports the number of lines and employees.
 */
#include "payroll/ui/TfrExportaFolha.h"
#include "platform/CursorAction.h"
#include "platform/ui/WaitCursor.h"
#include "settings/Catalogue.h"
#include "settings/Language.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const Catalogue &folha() { return catalogue(QStringLiteral("TfrExportaFolha")); }

// Builds a titled group of two radio buttons side by side and hands both buttons back through the
// reference parameters.
QGroupBox *choiceGroup(QWidget *parent, const char *name, const char *caption, QRadioButton *&a, const char *aName,
                       const char *aCaption, QRadioButton *&b, const char *bName, const char *bCaption)
{
    auto *g = new QGroupBox(QString::fromUtf8(caption), parent);
    g->setObjectName(name);
    a = new QRadioButton(QString::fromUtf8(aCaption), g);
    a->setObjectName(aName);
    b = new QRadioButton(QString::fromUtf8(bCaption), g);
    b->setObjectName(bName);
    auto *l = new QHBoxLayout(g);
    l->addWidget(a);
    l->addWidget(b);
    l->addStretch(1);
    return g;
}

} // namespace

TfrExportaFolha::TfrExportaFolha(TDmPonto &ponto, QWidget *parent)
    : MonthOutputWindow(ponto, "TfrExportaFolha", false, parent)
{
    setObjectName("TfrExportaFolha");
    setWindowTitle("Exportar Dados para Folha de Pagamento");

    gbEventos = new QGroupBox(" Eventos ", this);
    gbEventos->setObjectName("gbEventos");
    // Row i is PayrollQuantity(i): showEvent, showChoices and choices all index the table by the
    // enum's order.
    tvEventos = new QTableWidget(kPayrollQuantities, 3, gbEventos);
    tvEventos->setObjectName("tvEventos");
    tvEventos->setHorizontalHeaderLabels({"Evento", QString::fromUtf8("Código"), "Exportar"});
    tvEventos->verticalHeader()->hide();
    tvEventos->verticalHeader()->setDefaultSectionSize(20);
    tvEventos->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    tvEventos->setColumnWidth(1, 90);
    tvEventos->setColumnWidth(2, 60);
    for (int i = 0; i < kPayrollQuantities; ++i) {
        auto *name = new QTableWidgetItem;
        // The event name can be neither edited nor selected; the code column keeps the default
        // flags and so stays editable.
        name->setFlags(Qt::ItemIsEnabled);
        tvEventos->setItem(i, 0, name);
        tvEventos->setItem(i, 1, new QTableWidgetItem);
        auto *on = new QTableWidgetItem;
        // The export column is only a checkbox, with no text to edit.
        on->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        on->setCheckState(Qt::Unchecked);
        tvEventos->setItem(i, 2, on);
    }
    // Eleven rows of 20 pixels plus 28 for the header give 248, so all quantities show without
    // scrolling.
    tvEventos->setFixedHeight(kPayrollQuantities * 20 + 28);
    (new QVBoxLayout(gbEventos))->addWidget(tvEventos);

    rgIdentificador = choiceGroup(this, "rgIdentificador", " Identificação do Funcionário ", rbRegistro, "rbRegistro",
                                  "Registro", rbCracha, "rbCracha", "Crachá");
    rgLayout = choiceGroup(this, "rgLayout", " Layout do Arquivo ", rbCsv, "rbCsv", "CSV (;)", rbFixo, "rbFixo",
                           "Texto de largura fixa");
    // The two buttons are exclusive, so rbFixo toggles whichever way the layout changes and this
    // one connection covers both.
    connect(rbFixo, &QRadioButton::toggled, this, [this] { layoutChanged(); });

    gbModelo = new QGroupBox(" Modelo do Texto de Largura Fixa ", this);
    gbModelo->setObjectName("gbModelo");
    // Starts with 4 rows; showChoices sets the real row count from the settings.
    tvModelo = new QTableWidget(4, 5, gbModelo);
    tvModelo->setObjectName("tvModelo");
    tvModelo->setHorizontalHeaderLabels({"Campo", "Usar", "Largura", "Alinhamento", "Preenchimento"});
    tvModelo->verticalHeader()->hide();
    tvModelo->verticalHeader()->setDefaultSectionSize(24);
    tvModelo->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // A single selected row is what Subir and Descer move, through currentRow.
    tvModelo->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvModelo->setSelectionMode(QAbstractItemView::SingleSelection);
    tvModelo->setFixedHeight(4 * 24 + 28);
    btSobe = new QPushButton("Subir", gbModelo);
    btSobe->setObjectName("btSobe");
    btDesce = new QPushButton("Descer", gbModelo);
    btDesce->setObjectName("btDesce");
    connect(btSobe, &QPushButton::clicked, this, [this] { moveTemplateRow(-1); });
    connect(btDesce, &QPushButton::clicked, this, [this] { moveTemplateRow(1); });
    auto *modelo = new QHBoxLayout(gbModelo);
    modelo->addWidget(tvModelo, 1);
    auto *moves = new QVBoxLayout;
    moves->addWidget(btSobe);
    moves->addWidget(btDesce);
    moves->addStretch(1);
    modelo->addLayout(moves);

    lbQuantidade = new QLabel("Quantidade:", this);
    lbQuantidade->setObjectName("lbQuantidade");
    cbQuantidade = new QComboBox(this);
    cbQuantidade->setObjectName("cbQuantidade");
    // The item order must match QuantityFormat (HHHMM, HHH_MM, Decimal), since showChoices and
    // choices convert between the index and the enum directly.
    cbQuantidade->addItems({"HHHMM", "HHH:MM", "Horas decimais (8,50)"});
    lbCodificacao = new QLabel(QString::fromUtf8("Codificação:"), this);
    lbCodificacao->setObjectName("lbCodificacao");
    cbCodificacao = new QComboBox(this);
    cbCodificacao->setObjectName("cbCodificacao");
    // Index 0 is Latin-1 and index 1 UTF-8, as showChoices and choices map them.
    cbCodificacao->addItems({"ISO 8859-1", "UTF-8"});
    lbArquivo = new QLabel("Arquivo:", this);
    lbArquivo->setObjectName("lbArquivo");
    edArquivo = new QLineEdit(this);
    edArquivo->setObjectName("edArquivo");
    btArquivo = new QToolButton(this);
    btArquivo->setObjectName("btArquivo");
    btArquivo->setText("...");
    connect(btArquivo, &QToolButton::clicked, this, [this] { btArquivoClick(); });
    lbQuantidade->setBuddy(cbQuantidade);
    lbCodificacao->setBuddy(cbCodificacao);
    lbArquivo->setBuddy(edArquivo);
    auto *formats = new QGridLayout;
    formats->addWidget(lbQuantidade, 0, 0);
    formats->addWidget(cbQuantidade, 0, 1);
    formats->addWidget(lbCodificacao, 0, 2);
    formats->addWidget(cbCodificacao, 0, 3);
    formats->addWidget(lbArquivo, 1, 0);
    auto *file = new QHBoxLayout;
    file->addWidget(edArquivo, 1);
    file->addWidget(btArquivo);
    formats->addLayout(file, 1, 1, 1, 3);
    formats->setColumnStretch(1, 1);
    formats->setColumnStretch(3, 1);

    content->addWidget(gbEventos);
    auto *choicesRow = new QHBoxLayout;
    choicesRow->addWidget(rgIdentificador);
    choicesRow->addWidget(rgLayout);
    content->addLayout(choicesRow);
    content->addWidget(gbModelo);
    content->addLayout(formats);
    content->addStretch(1);

    btExportar = new QPushButton("Exportar", this);
    btExportar->setObjectName("btExportar");
    btExportar->setDefault(true);
    btFechar = new QPushButton("Fechar", this);
    btFechar->setObjectName("btFechar");
    buttons->addStretch(1);
    buttons->addWidget(btExportar);
    buttons->addWidget(btFechar);
    connect(btExportar, &QPushButton::clicked, this, [this] { btExportarClick(); });
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 700);
}

void TfrExportaFolha::showEvent(QShowEvent *event)
{
    // The base class first sets the period, filter and catalogue; then the event captions follow
    // the active language and the saved choices replace whatever the widgets held before.
    MonthOutputWindow::showEvent(event);
    const QString language = activeLanguage();
    for (int i = 0; i < kPayrollQuantities; ++i)
        tvEventos->item(i, 0)->setText(PayrollQuantityCaption(PayrollQuantity(i), language));
    showChoices(LoadPayrollSettings());
}

// Replaces all five cells of the row. The field kind is kept in column 0's UserRole so templateRow
// recovers it whatever the caption's language.
void TfrExportaFolha::setTemplateRow(int row, const PayrollField &field, bool used)
{
    const QString language = activeLanguage();
    auto *name = new QTableWidgetItem(PayrollFieldCaption(field.kind, language));
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    name->setData(Qt::UserRole, int(field.kind));
    tvModelo->setItem(row, 0, name);
    auto *use = new QTableWidgetItem;
    use->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    use->setCheckState(used ? Qt::Checked : Qt::Unchecked);
    tvModelo->setItem(row, 1, use);
    auto *width = new QSpinBox;
    // A width of 0 can be entered here; PayrollSettingsProblem refuses it at export time.
    width->setRange(0, 60);
    width->setValue(field.width);
    tvModelo->setCellWidget(row, 2, width);
    auto *align = new QComboBox;
    // Index 0 is left alignment and index 1 right, as templateRow reads it.
    align->addItems({folha().text(CatalogueSection::stCaptions, "alEsquerda", language),
                     folha().text(CatalogueSection::stCaptions, "alDireita", language)});
    align->setCurrentIndex(field.alignRight ? 1 : 0);
    tvModelo->setCellWidget(row, 3, align);
    auto *fill = new QLineEdit(QString(field.fill));
    // The fill is one character; templateRow turns an empty box into a space.
    fill->setMaxLength(1);
    fill->setAlignment(Qt::AlignCenter);
    tvModelo->setCellWidget(row, 4, fill);
}

void TfrExportaFolha::showChoices(const PayrollSettings &s)
{
    for (int i = 0; i < kPayrollQuantities; ++i) {
        tvEventos->item(i, 1)->setText(s.events[size_t(i)].code);
        tvEventos->item(i, 2)->setCheckState(s.events[size_t(i)].enabled ? Qt::Checked : Qt::Unchecked);
    }
    (s.identifier == PayrollSettings::Identifier::Cracha ? rbCracha : rbRegistro)->setChecked(true);
    (s.layout == PayrollSettings::Layout::FixedWidth ? rbFixo : rbCsv)->setChecked(true);
    // The used fields in their order, then the unused ones.
    std::vector<std::pair<PayrollField, bool>> rows;
    // Saved fields come first, checked, in their saved order; each default kind not yet present
    // follows unchecked. A saved template of Quantidade and Funcionario shows those two checked on
    // top, then the remaining default kinds unchecked.
    for (const PayrollField &f : s.fields)
        rows.emplace_back(f, true);
    for (const PayrollField &f : PayrollSettings::DefaultFields()) {
        bool present = false;
        for (const auto &r : rows)
            present = present || r.first.kind == f.kind;
        if (!present)
            rows.emplace_back(f, false);
    }
    tvModelo->setRowCount(int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        setTemplateRow(int(i), rows[i].first, rows[i].second);
    // The saved format is used directly as the combo index.
    cbQuantidade->setCurrentIndex(int(s.quantityFormat));
    cbCodificacao->setCurrentIndex(s.encoding == PayrollSettings::Encoding::Utf8 ? 1 : 0);
    edArquivo->setText(QDir::toNativeSeparators(s.lastFile));
    // Called explicitly because setChecked on an already checked button emits no toggled signal,
    // and gbModelo must still match the loaded layout.
    layoutChanged();
}

std::pair<PayrollField, bool> TfrExportaFolha::templateRow(int r) const
{
    PayrollField f;
    // The casts rely on setTemplateRow having put a spin box, a combo box and a line edit in
    // columns 2 to 4.
    f.kind = PayrollField::Kind(tvModelo->item(r, 0)->data(Qt::UserRole).toInt());
    f.width = static_cast<QSpinBox *>(tvModelo->cellWidget(r, 2))->value();
    f.alignRight = static_cast<QComboBox *>(tvModelo->cellWidget(r, 3))->currentIndex() == 1;
    const QString fill = static_cast<QLineEdit *>(tvModelo->cellWidget(r, 4))->text();
    f.fill = fill.isEmpty() ? QLatin1Char(' ') : fill[0];
    return {f, tvModelo->item(r, 1)->checkState() == Qt::Checked};
}

PayrollSettings TfrExportaFolha::choices() const
{
    PayrollSettings s;
    for (int i = 0; i < kPayrollQuantities; ++i)
        s.events[size_t(i)] = {tvEventos->item(i, 1)->text().trimmed(),
                               tvEventos->item(i, 2)->checkState() == Qt::Checked};
    s.identifier = rbCracha->isChecked() ? PayrollSettings::Identifier::Cracha : PayrollSettings::Identifier::Registro;
    s.layout = rbFixo->isChecked() ? PayrollSettings::Layout::FixedWidth : PayrollSettings::Layout::Csv;
    // Clearing drops the defaults the struct starts with, so the template is exactly the checked
    // rows in table order.
    s.fields.clear();
    for (int r = 0; r < tvModelo->rowCount(); ++r)
        if (const auto [field, used] = templateRow(r); used)
            s.fields.push_back(field);
    s.quantityFormat = PayrollSettings::QuantityFormat(cbQuantidade->currentIndex());
    s.encoding = cbCodificacao->currentIndex() == 1 ? PayrollSettings::Encoding::Utf8 : PayrollSettings::Encoding::Latin1;
    s.lastFile = QDir::fromNativeSeparators(edArquivo->text().trimmed());
    return s;
}

void TfrExportaFolha::moveTemplateRow(int delta)
{
    const int row = tvModelo->currentRow();
    const int to = row + delta;
    // Nothing happens with no current row or when the move would leave the table, such as raising
    // the first row.
    if (row < 0 || to < 0 || to >= tvModelo->rowCount())
        return;
    // Swap the two rows as they stand, used or not.
    const auto a = templateRow(row), b = templateRow(to);
    setTemplateRow(row, b.first, b.second);
    setTemplateRow(to, a.first, a.second);
    // The selection follows the moved row, so repeated clicks keep moving the same field.
    tvModelo->setCurrentCell(to, 0);
}

void TfrExportaFolha::layoutChanged() { gbModelo->setEnabled(rbFixo->isChecked()); }

void TfrExportaFolha::btArquivoClick()
{
    const QString current = edArquivo->text().trimmed();
    // With an empty field the dialog suggests folha.txt in the home folder; otherwise it starts
    // from the current path.
    const QString path = chooseFile(folha().text(CatalogueSection::stHints, "btArquivo", activeLanguage()),
                                    current.isEmpty() ? QDir::home().filePath("folha.txt") : current,
                                    QString::fromUtf8("Texto (*.txt *.csv);;*"));
    // An empty path means the choice was cancelled and the field keeps its text.
    if (!path.isEmpty())
        edArquivo->setText(QDir::toNativeSeparators(path));
}

bool TfrExportaFolha::btExportarClick()
{
    const Catalogue &cat = folha();
    PayrollSettings s = choices();
    // The choices are validated before the path and before the slower check of the day records in
    // checkRun.
    const QString problem = PayrollSettingsProblem(s);
    if (!problem.isEmpty()) {
        cat.messageBox(problem, QString(), MsgIcon::Information, mbOK);
        return false;
    }
    if (s.lastFile.isEmpty()) {
        cat.messageBox(cat.text("STR_13"), QString(), MsgIcon::Information, mbOK);
        edArquivo->setFocus();
        return false;
    }
    if (!checkRun())
        return false;
    PayrollFile file;
    {
        // The wait cursor lasts only for the collection and the build, not for the messages that
        // follow.
        WaitCursor wait;
        // The end of the period gives the competence of the file. When runCursorAction reports
        // failure the export stops, after endProgress has hidden the bar.
        const bool ran = runCursorAction(
            [&] { file = BuildPayrollFile(CollectMonthFigures(ponto_, inicio(), final(), selecao(), progress()), s, final()); });
        endProgress();
        if (!ran)
            return false;
    }
    // A problem found while building means nothing is written.
    if (!file.problem.isEmpty()) {
        cat.messageBox(file.problem, QString(), MsgIcon::Information, mbOK);
        return false;
    }
    QString error;
    // If the file cannot be written, the choices are not saved either.
    if (!WriteFileAtomically(s.lastFile, file.bytes, &error)) {
        cat.messageBox(error, QString(), MsgIcon::Error, mbOK);
        return false;
    }
    // The file is already written, so a failure to save the choices is only a warning and the
    // export still counts as done.
    if (!SavePayrollSettings(s, &error))
        cat.messageBox(cat.text("STR_14").arg(error), QString(), MsgIcon::Warning, mbOK);
    // Returns true only on this path, after the file has been written.
    cat.messageBox(PayrollDoneText(file, s.lastFile), QString(), MsgIcon::Information, mbOK);
    return true;
}
