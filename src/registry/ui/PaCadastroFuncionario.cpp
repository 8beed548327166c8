/*
 * Builds the employee registry page: a record tool bar, edits and lookup lists bound to the
 * employee cursor of TDmCadastro, a read-only grid of the scheduled week, and a list of employees
 * with a search box and a lock button. The constructor only creates and lays out the widgets.
 * bindAll attaches the cursors and models afterwards, and it must run before the page is used,
 * because the edit masks and the grids need the fields. The page registers link_ through
 * setEmployeePage so that other code can ask whether the page is visible, what the default company
 * is, and which field to focus; the destructor removes that registration. The "+" buttons open a
 * registry or company window through the showRegistryWindow and showDialog hooks, then put the new
 * code into the employee.
 */
#include "registry/ui/PaCadastroFuncionario.h"
#include "platform/ui/TitleBar.h"
#include "data/TDmCadastro.h"
#include "engine/Cursor.h"
#include "platform/MessageService.h"
#include "platform/CursorAction.h"
#include "platform/ui/CursorTableModel.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/FieldHighlight.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/TwoLevelHeaderView.h"
#include "registry/ui/BoundControls.h"
#include "registry/ui/DbLookupCombo.h"
#include "registry/ui/TfrCadastro.h"
#include "registry/ui/TfrEmpresa.h"
#include "settings/Catalogue.h"
#include "settings/Configuracao.h"
#include "settings/Language.h"
#include "settings/ui/ApplyLanguage.h"
#include "time/clocktime.h"
#include "time/ui/frmAgendamentoTabela.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The two glyphs of the list lock button: a padlock closed (list locked) or open.
QIcon padlock(bool closed)
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 2));
    // drawArc angles are in sixteenths of a degree, so 180 * 16 draws the upper half of the
    // shackle. The open shackle is moved 4 pixels to the right.
    if (closed)
        p.drawArc(QRectF(5, 2, 10, 12), 0, 180 * 16);
    else
        p.drawArc(QRectF(9, 0, 10, 12), 0, 180 * 16);
    // When open, the left leg stops at 6 instead of 9, so the shackle stands clear of the body.
    p.drawLine(QPointF(5, 8), QPointF(5, closed ? 9 : 6));
    p.drawLine(QPointF(15, 8), QPointF(15, 9));
    p.setBrush(closed ? QColor(0xC8, 0x9B, 0x2B) : QColor(0x7B, 0xA8, 0x4A));
    p.drawRoundedRect(QRectF(3, 9, 14, 10), 2, 2);
    return QIcon(pm);
}

// A date typed into "dd/mm/yyyy"; blank positions only is no date.
void storeTypedDate(Field &f, const QString &typed)
{
    // The mask below uses a blank as its fill character, so an untouched date reads "  /  /    ".
    // Removing the slashes and blanks leaves nothing, and the field is cleared to null.
    QString digits = typed;
    digits.remove('/').remove(' ');
    if (digits.isEmpty()) {
        f.clear();
        return;
    }
    // Anything else must parse as a date; otherwise the message is shown and Abort() is called
    // before setAsDate.
    const auto value = TryParseDate(typed);
    if (!value) {
        showMessage(QString::fromUtf8("'%1' não é uma data válida.").arg(typed.trimmed()), atencao(),
                    MsgIcon::Information);
        Abort();
    }
    f.setAsDate(ValueToDate(*value));
}

} // namespace

PaCadastroFuncionario::PaCadastroFuncionario(TDmCadastro &dm, QWidget *parent) : QWidget(parent), dm_(dm)
{
    setObjectName("PaCadastroFuncionario");
    // Both hooks run the window modally by default; assigning another function changes how windows
    // are shown. That function must return only when the window is done, because sbAddEmpresaClick
    // and btAgendarHorariosClick destroy the window right after the call.
    showRegistryWindow = [](TfrCadastro &w) { w.exec(); };
    showDialog = [](QDialog &d) { d.exec(); };

    // --- record tool bar
    dbnFuncionario = new DbNavigator(this);
    dbnFuncionario->setObjectName("dbnFuncionario");
    dbnFuncionario->setButtonName(DbNavigator::Insert, "dbsbInclui", "Insere um novo registro");
    dbnFuncionario->setButtonName(DbNavigator::Delete, "dbsbExclui", "Exclui o registro selecionado");
    dbnFuncionario->setButtonName(DbNavigator::Post, "dbsbSalva", QString::fromUtf8("Salva as alterações"));
    dbnFuncionario->setButtonName(DbNavigator::Cancel, "dbsbCancela", QString::fromUtf8("Cancela a operação"));
    dbnFuncionario->setButtonName(DbNavigator::First, "dbsbPrimeiro", "Primeiro registro");
    dbnFuncionario->setButtonName(DbNavigator::Prior, "dbsbAnterior", "Registro anterior");
    dbnFuncionario->setButtonName(DbNavigator::Next, "dbsbProximo", QString::fromUtf8("Próximo registro"));
    dbnFuncionario->setButtonName(DbNavigator::Last, "dbsbUltimo", QString::fromUtf8("Último registro"));
    // Every post made from the tool bar, including the one that mayCloseWithPendingChanges
    // presses, first passes the company check in dbsbSalvaBeforeAction.
    dbnFuncionario->beforeAction = [this](DbNavigator::Button b) {
        if (b == DbNavigator::Post)
            dbsbSalvaBeforeAction();
    };
    dbnFuncionario->afterAction = [this](DbNavigator::Button b) {
        if (b == DbNavigator::Insert)
            dbeCracha->setFocus();
    };

    // --- fields
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(2);
    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto edit = [this](const char *name) {
        auto *e = new DbLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    dbeCracha = edit("dbeCracha");
    dbeCracha->setMaxLength(10);
    dbeNome = edit("dbeNome");
    dbeRegistro = edit("dbeRegistro");
    dbeCTPS = edit("dbeCTPS");
    dbeSerie = edit("dbeSerie");
    dbdeAdmissao = edit("dbdeAdmissao");
    dbdeRescisao = edit("dbdeRescisao");
    // Both dates take the blank-filled mask and replace the usual entry rule with storeTypedDate.
    for (DbLineEdit *d : {dbdeAdmissao, dbdeRescisao}) {
        d->setInputMask(QStringLiteral("99/99/9999; "));
        d->onTextTyped = storeTypedDate;
        d->setFixedWidth(100);
    }
    DBEditPis = edit("DBEditPis");
    DBEditPis->setFixedWidth(120);
    DBEditCpf = edit("DBEditCpf");
    DBEditCpf->setFixedWidth(130);
    dbeCracha->setFixedWidth(100);
    // The badge is checked against other employees when its edit loses focus or Return is pressed.
    connect(dbeCracha, &QLineEdit::editingFinished, this, [this] { dbeCrachaExit(); });

    auto lookup = [this](const char *name) {
        auto *c = new DbLookupCombo(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumWidth(220);
        return c;
    };
    auto addButton = [this](const char *name, const QString &hint) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QStringLiteral("+"));
        b->setToolTip(hint);
        b->setFixedSize(22, 22);
        return b;
    };
    dblcbRazaoSocial = lookup("dblcbRazaoSocial");
    dblcbCargo = lookup("dblcbCargo");
    dblcbSetor = lookup("dblcbSetor");
    dblcbDepartamento = lookup("dblcbDepartamento");
    dblcbCentroCusto = lookup("dblcbCentroCusto");
    sbAddEmpresa = addButton("sbAddEmpresa", "Cadastrar uma nova empresa");
    sbAddCargo = addButton("sbAddCargo", "Cadastrar um novo cargo");
    sbAddSetor = addButton("sbAddSetor", "Cadastrar um novo setor");
    sbAddDepartamento = addButton("sbAddDepartamento", "Cadastrar um novo departamento");
    sbAddCentroCusto = addButton("sbAddCentroCusto", "Cadastrar um novo centro de custo");
    connect(sbAddEmpresa, &QToolButton::clicked, this, [this] { sbAddEmpresaClick(); });
    // These registry names are the only ones addRegistryClick accepts.
    connect(sbAddCargo, &QToolButton::clicked, this, [this] { addRegistryClick("Cargo"); });
    connect(sbAddSetor, &QToolButton::clicked, this, [this] { addRegistryClick("Setor"); });
    connect(sbAddDepartamento, &QToolButton::clicked, this, [this] { addRegistryClick("Departamento"); });
    connect(sbAddCentroCusto, &QToolButton::clicked, this, [this] { addRegistryClick("CentroCusto"); });
    dbcbHabHorTab = new DbCheckBox(QString::fromUtf8("Cálculo por Exceção."), this);
    dbcbHabHorTab->setObjectName("dbcbHabHorTab");

    int row = 0;
    // Each pair puts the label on the current row and its control on the row below it; the caller
    // moves row on by two.
    auto pair = [&](int col, QLabel *l, QWidget *w, int span = 1) {
        l->setBuddy(w);
        fields->addWidget(l, row, col, 1, span);
        fields->addWidget(w, row + 1, col, 1, span);
    };
    pair(0, label("lbCracha", QString::fromUtf8("Crachá")), dbeCracha);
    pair(1, label("lbNome", "Nome"), dbeNome, 4);
    row += 2;
    pair(0, label("lbRegistro", "Registro"), dbeRegistro);
    pair(1, label("lbCTPS", "CTPS"), dbeCTPS);
    pair(2, label("lbSerie", QString::fromUtf8("Série")), dbeSerie);
    pair(3, label("lbPis", "PIS"), DBEditPis);
    pair(4, label("lbCpf", "CPF"), DBEditCpf);
    row += 2;
    pair(0, label("lbAdmissao", QString::fromUtf8("Data Admissão")), dbdeAdmissao);
    pair(1, label("lbRescisao", QString::fromUtf8("Data Rescisão")), dbdeRescisao);
    // The check box has no label and sits on the control row of the dates, in columns 2 to 4.
    fields->addWidget(dbcbHabHorTab, row + 1, 2, 1, 3);
    row += 2;
    // Unlike pair, each list row spans all five columns and moves row on by itself.
    auto listRow = [&](QLabel *l, DbLookupCombo *c, QToolButton *b) {
        l->setBuddy(c);
        fields->addWidget(l, row, 0, 1, 5);
        auto *line = new QHBoxLayout;
        line->setSpacing(2);
        line->addWidget(c, 1);
        line->addWidget(b);
        fields->addLayout(line, row + 1, 0, 1, 5);
        row += 2;
    };
    listRow(label("lbEmpresa", "Empresa"), dblcbRazaoSocial, sbAddEmpresa);
    listRow(label("lbCargo", "Cargo"), dblcbCargo, sbAddCargo);
    listRow(label("lbSetor", "Setor"), dblcbSetor, sbAddSetor);
    listRow(label("lbDepartamento", "Departamento"), dblcbDepartamento, sbAddDepartamento);
    listRow(label("lbCentroCusto", "Centro de Custo"), dblcbCentroCusto, sbAddCentroCusto);
    fields->setColumnStretch(4, 1);

    // --- week of the schedule in force
    dbgHorarioAgendado = new QTableView(this);
    dbgHorarioAgendado->setObjectName("dbgHorarioAgendado");
    dbgHorarioAgendado->setHorizontalHeader(new TwoLevelHeaderView(dbgHorarioAgendado));
    dbgHorarioAgendado->verticalHeader()->hide();
    dbgHorarioAgendado->verticalHeader()->setDefaultSectionSize(18);
    // The week grid only displays data: no editing, no selection and no focus.
    dbgHorarioAgendado->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgHorarioAgendado->setSelectionMode(QAbstractItemView::NoSelection);
    dbgHorarioAgendado->setFocusPolicy(Qt::NoFocus);
    btAgendarHorarios = new QPushButton(QString::fromUtf8("Agendar Horários"), this);
    btAgendarHorarios->setObjectName("btAgendarHorarios");
    connect(btAgendarHorarios, &QPushButton::clicked, this, [this] { btAgendarHorariosClick(); });

    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(titleBar("lbCadastroFuncionario", QString::fromUtf8("  Cadastro de Funcionário"), this));
    left->addWidget(dbnFuncionario);
    left->addLayout(fields);
    left->addWidget(titleBar("lbHorarioAgendado", QString::fromUtf8("  Horário Agendado"), this));
    left->addWidget(dbgHorarioAgendado, 1);
    auto *agendar = new QHBoxLayout;
    agendar->addStretch(1);
    agendar->addWidget(btAgendarHorarios);
    left->addLayout(agendar);

    // --- employee list
    rxsbBloqEdLista = new QToolButton(this);
    rxsbBloqEdLista->setObjectName("rxsbBloqEdLista");
    rxsbBloqEdLista->setCheckable(true);
    rxsbBloqEdLista->setToolTip(QString::fromUtf8("Ativa/Desativa a edição do grid lista de funcionários"));
    // The open padlock is only a starting state; setListLocked at the end of the constructor sets
    // the real one.
    rxsbBloqEdLista->setIcon(padlock(false));
    connect(rxsbBloqEdLista, &QToolButton::clicked, this, [this] { rxsbBloqEdListaClick(); });
    edLocaliza = new QLineEdit(this);
    edLocaliza->setObjectName("edLocaliza");
    connect(edLocaliza, &QLineEdit::textChanged, this, [this](const QString &t) { edLocalizaChange(t); });
    dbgFuncionario = new QTableView(this);
    dbgFuncionario->setObjectName("dbgFuncionario");
    dbgFuncionario->verticalHeader()->hide();
    dbgFuncionario->verticalHeader()->setDefaultSectionSize(18);
    dbgFuncionario->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgFuncionario->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgFuncionario->horizontalHeader()->setSectionsClickable(true);
    dbgFuncionario->horizontalHeader()->setStretchLastSection(true);
    connect(dbgFuncionario->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { dbgFuncionarioTitleClick(column); });

    auto *right = new QVBoxLayout;
    right->setSpacing(4);
    right->addWidget(titleBar("lbListaFuncionarios", QString::fromUtf8("  Lista de Funcionários"), this));
    auto *search = new QHBoxLayout;
    search->addWidget(rxsbBloqEdLista);
    auto *lbLocaliza = label("lbLocaliza", QString::fromUtf8("Localizar Funcionário"));
    search->addWidget(lbLocaliza);
    search->addWidget(edLocaliza, 1);
    right->addLayout(search);
    right->addWidget(dbgFuncionario, 1);

    auto *rightPanel = new QWidget(this);
    rightPanel->setObjectName("paListaFuncionarios");
    rightPanel->setLayout(right);
    rightPanel->setMinimumWidth(260);
    rightPanel->setMaximumWidth(340);
    right->setContentsMargins(0, 0, 0, 0);

    auto *leftPanel = new QWidget(this);
    leftPanel->setObjectName("paDadosFuncionario");
    leftPanel->setLayout(left);
    leftPanel->setMinimumWidth(540);
    left->setContentsMargins(0, 0, 0, 0);

    auto *main = new QHBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);
    main->addWidget(leftPanel, 1);
    main->addWidget(rightPanel);
    // Tab goes top to bottom, left to right, each "+" right after its list.
    tabOrderFollowsLayout(main);

    link_.pageVisible = [this] { return isVisible(); };
    link_.defaultCompany = [this] { return defaultCompany; };
    link_.focus = [this](EmployeeField f) { focusField(f); };
    setEmployeePage(&link_);
    // listModel_ does not exist yet at this point, so only the button and the edit triggers take
    // the saved state; bindAll applies it again once the model exists.
    setListLocked(configuracao().cbBloqDadosFun_Checked);
}

PaCadastroFuncionario::~PaCadastroFuncionario()
{
    // The registration is removed only when it is still this page's own.
    if (employeePage() == &link_)
        setEmployeePage(nullptr);
    // The grids go before the models they show.
    delete dbgFuncionario;
    delete dbgHorarioAgendado;
}

void PaCadastroFuncionario::bindAll()
{
    Cursor *f = &dm_.tbFuncionario;
    dbnFuncionario->setCursor(f);
    dbeCracha->bind(f, "Cracha");
    dbeNome->bind(f, "Nome");
    dbeRegistro->bind(f, "Registro");
    dbeCTPS->bind(f, "CTPS");
    dbeSerie->bind(f, "SERIE");
    dbdeAdmissao->bind(f, "DtAdmissao");
    dbdeRescisao->bind(f, "DtRescisao");
    DBEditPis->bind(f, "PIS");
    // The edit mask comes from the field itself, so the binding has to come first; no check is
    // given.
    applyEditMask(DBEditPis, f->fieldByName("PIS").editMask);
    DBEditCpf->bind(f, "CPF");
    applyEditMask(DBEditCpf, f->fieldByName("CPF").editMask);
    dbcbHabHorTab->bind(f, "Hab_HorTab");
    // Each list stores the code field of its registry in the employee and shows the description or
    // company name.
    dblcbRazaoSocial->bind(f, "CodEmpresa", &dm_.tbEmpresa, "CodEmpresa", "RazaoSocial");
    dblcbCargo->bind(f, "CodCargo", &dm_.tbCargo, "CodCargo", "DescCargo");
    dblcbSetor->bind(f, "CodSetor", &dm_.tbSetor, "CodSetor", "DescSetor");
    dblcbDepartamento->bind(f, "CodDpto", &dm_.tbDepartamento, "CodDpto", "DescDpto");
    dblcbCentroCusto->bind(f, "CodCC", &dm_.tbCentroCusto, "CodCC", "DescCC");

    // The view is detached before make_unique replaces the model, so it never points at the old
    // model while that model is being destroyed.
    dbgFuncionario->setModel(nullptr);
    listModel_ = std::make_unique<CursorTableModel>(f);
    listModel_->addColumn("Cracha", QString::fromUtf8("Crachá"));
    listModel_->addColumn("Nome", "Nome");
    dbgFuncionario->setModel(listModel_.get());
    listModel_->bindView(dbgFuncionario);
    dbgFuncionario->setColumnWidth(0, 90);
    // The button's state is applied again, so the new model takes the lock as read-only.
    setListLocked(rxsbBloqEdLista->isChecked());

    dbgHorarioAgendado->setModel(nullptr);
    weekModel_ = std::make_unique<CursorTableModel>(&dm_.qrTabelaSemana);
    weekModel_->setReadOnly(true);
    weekModel_->addColumn("Dia", "Dia da Semana");
    const char *times[] = {"Entrada1", "Saida1", "Entrada2", "Saida2", "Entrada3", "Saida3"};
    const QString titles[] = {QString::fromUtf8("1º Período|Ent."), QString::fromUtf8("1º Período|Sai."),
                              QString::fromUtf8("2º Período|Ent."), QString::fromUtf8("2º Período|Sai."),
                              QStringLiteral("Extra|Ent."), QStringLiteral("Extra|Sai.")};
    for (int i = 0; i < 6; ++i)
        weekModel_->addColumn(times[i], titles[i], Qt::AlignCenter);
    weekModel_->addColumn("DUNT", "DUNT", Qt::AlignCenter);
    weekModel_->addColumn("DSR", "DSR", Qt::AlignCenter);
    dbgHorarioAgendado->setModel(weekModel_.get());
    // The columns are Dia (0), six times (1 to 6), DUNT (7) and DSR (8), so 7 and 8 are the two
    // boolean marks drawn as check boxes only.
    dbgHorarioAgendado->setItemDelegateForColumn(7, new CheckOnlyDelegate(dbgHorarioAgendado));
    dbgHorarioAgendado->setItemDelegateForColumn(8, new CheckOnlyDelegate(dbgHorarioAgendado));
    dbgHorarioAgendado->setColumnWidth(0, 120);
    // Column 0 keeps its 120 pixels, and columns 1 to 8 share the rest of the width.
    for (int i = 1; i <= 8; ++i)
        dbgHorarioAgendado->horizontalHeader()->setSectionResizeMode(i, QHeaderView::Stretch);
    // The language runs last, so translated captions replace the texts set above.
    applyLanguage();
}

void PaCadastroFuncionario::applyLanguage()
{
    ApplyLanguage(this, catalogue(QStringLiteral("PaCadastroFuncionario")), activeLanguage());
}

void PaCadastroFuncionario::focusField(EmployeeField field)
{
    QWidget *w = nullptr;
    switch (field) {
    case EmployeeField::Cracha: w = dbeCracha; break;
    case EmployeeField::Empresa: w = dblcbRazaoSocial; break;
    case EmployeeField::Admissao: w = dbdeAdmissao; break;
    case EmployeeField::Rescisao: w = dbdeRescisao; break;
    case EmployeeField::Pis: w = DBEditPis; break;
    case EmployeeField::Cpf: w = DBEditCpf; break;
    }
    // A disabled or unmapped control does not get focus, but its label is highlighted in any case.
    if (w && w->isEnabled())
        w->setFocus();
    highlightFieldLabel(w);
}

void PaCadastroFuncionario::edLocalizaChange(const QString &text)
{
    Cursor &f = dm_.tbFuncionario;
    // The search text goes to the data module first, even when the cursor is not active.
    dm_.nomeProcura = text;
    if (!f.active())
        return;
    runCursorAction([&] {
        // The order only changes on a one-character text. A digit such as "1" selects the primary
        // index, and a letter such as "J" selects inNome; later characters keep that order.
        if (text.size() == 1) {
            const QChar ch = text.at(0);
            f.setIndexName(ch >= QLatin1Char('0') && ch <= QLatin1Char('9') ? QString() : QStringLiteral("inNome"));
        }
        f.setFiltered(true);
        f.refresh();
    });
}

void PaCadastroFuncionario::dbgFuncionarioTitleClick(int column)
{
    Field *field = listModel_ ? listModel_->fieldOf(column) : nullptr;
    Cursor &f = dm_.tbFuncionario;
    if (!field || !f.active())
        return;
    QString index;
    // Clicking the badge title orders by the primary index, the name by inNome, and Registro by
    // inRegistro; any other column leaves the order as it is.
    if (field->name() == QLatin1String("Cracha"))
        index = QString();
    else if (field->name() == QLatin1String("Nome"))
        index = QStringLiteral("inNome");
    else if (field->name() == QLatin1String("Registro"))
        index = QStringLiteral("inRegistro");
    else
        return;
    runCursorAction([&] { f.setIndexName(index); });
}

void PaCadastroFuncionario::setListLocked(bool locked)
{
    rxsbBloqEdLista->setChecked(locked);
    rxsbBloqEdLista->setIcon(padlock(locked));
    // Unlocked, a double click, the edit key or any typed key starts editing a cell; locked,
    // nothing does.
    dbgFuncionario->setEditTriggers(locked ? QAbstractItemView::NoEditTriggers
                                           : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                 QAbstractItemView::AnyKeyPressed);
    // This check is needed because the constructor calls setListLocked before bindAll has created
    // the model.
    if (listModel_)
        listModel_->setReadOnly(locked);
}

void PaCadastroFuncionario::rxsbBloqEdListaClick()
{
    // The click has already toggled the button, so its checked state is the new lock.
    const bool locked = rxsbBloqEdLista->isChecked();
    setListLocked(locked);
    configuracao().cbBloqDadosFun_Checked = locked;
    QString error;
    // A failed save only warns; the lock stays in effect for this session.
    if (!configuracao().save(&error))
        showMessage(QString::fromUtf8("Não foi possível gravar as configurações.\n\n%1").arg(error), atencao(),
                    MsgIcon::Warning);
}

void PaCadastroFuncionario::dbeCrachaExit()
{
    Cursor &f = dm_.tbFuncionario;
    // The badge is only checked while a new employee is being inserted.
    if (!f.active() || f.state() != DataSetState::Insert)
        return;
    // The check uses the edit's text as typed. A badge that is taken only brings a warning and
    // returns the focus; the text stays as it is.
    if (badgeTaken(dm_.tbFuncionarioProcura, dbeCracha->text())) {
        showMessage(QString::fromUtf8("Já existe um funcionário com este Código cadastrado."), atencao(),
                    MsgIcon::Warning);
        dbeCracha->setFocus();
    }
}

void PaCadastroFuncionario::dbsbSalvaBeforeAction()
{
    Cursor &f = dm_.tbFuncionario;
    // A blank company code shows the message and calls Abort() inside the tool bar's before-action
    // for Post.
    if (f.active() && f["CodEmpresa"].asString().trimmed().isEmpty()) {
        showMessage(QString::fromUtf8("O funcionário deve estar vinculado a uma empresa."), atencao(),
                    MsgIcon::Information);
        Abort();
    }
}

void PaCadastroFuncionario::addRegistryClick(const QString &registry)
{
    // The data source the registry window edits, its cursor, the catalogue key of the title, a
    // help context number, and the code field it shares with the employee.
    struct Target {
        DataSource *source;
        Cursor *cursor;
        const char *caption;
        int help;
        const char *code;
    };
    Target t{};
    if (registry == QLatin1String("Cargo"))
        t = {&dm_.dsCargo, &dm_.tbCargo, "STR_01", 143, "CodCargo"};
    else if (registry == QLatin1String("Setor"))
        t = {&dm_.dsSetor, &dm_.tbSetor, "STR_02", 140, "CodSetor"};
    else if (registry == QLatin1String("Departamento"))
        t = {&dm_.dsDepartamento, &dm_.tbDepartamento, "STR_03", 141, "CodDpto"};
    else if (registry == QLatin1String("CentroCusto"))
        t = {&dm_.dsCentroCusto, &dm_.tbCentroCusto, "STR_04", 142, "CodCC"};
    else
        return;
    // A single registry window is created on first use and reused, with this page as its parent.
    if (!cadastro_)
        cadastro_ = new TfrCadastro(this);
    cadastro_->DataSource_ = t.source;
    cadastro_->setWindowTitle(catalogue(QStringLiteral("TfrPrincipalSolvane")).text(QString::fromLatin1(t.caption)));
    cadastro_->helpContext = t.help;
    cadastro_->Modo = QStringLiteral("Inserir");
    showRegistryWindow(*cadastro_);
    Cursor &f = dm_.tbFuncionario;
    // After the window closes, the current row of the registry cursor gives the code. Nothing
    // changes when either cursor is not active or the registry is empty.
    if (!f.active() || !t.cursor->active() || t.cursor->isEmpty())
        return;
    const QVariant code = t.cursor->fieldByName(QString::fromLatin1(t.code)).value();
    runCursorAction([&] {
        // The code is written into the employee in edit mode and is not posted.
        f.edit();
        f[QString::fromLatin1(t.code)].setValue(code);
    });
}

void PaCadastroFuncionario::sbAddEmpresaClick()
{
    // The company is inserted before the window opens; if the insert fails, no window is shown.
    if (!runCursorAction([this] { dm_.tbEmpresa.insert(); }))
        return;
    TfrEmpresa window(dm_, this);
    showDialog(window);
}

void PaCadastroFuncionario::btAgendarHorariosClick()
{
    Cursor &f = dm_.tbFuncionario;
    if (!f.active() || f.isEmpty() || f["Cracha"].isNull())
        return;
    Cursor &a = dm_.tbAgendamentoTabela;
    // The badge is read as a number and cut to an integer, so 123.0 gives the filter "Cracha =
    // 123".
    const QString badge = QString::number(qlonglong(f["Cracha"].asFloat()));
    runCursorAction([&] {
        a.setFilter(QStringLiteral("Cracha = ") + badge);
        a.setFiltered(true);
    });
    {
        // The block ends the window's life before the scheduled week is refreshed below.
        frmAgendamentoTabela window(dm_, this);
        showDialog(window);
    }
    // The week grid's query is reloaded, so schedules made in the window appear at once.
    runCursorAction([&] { refreshScheduledWeek(dm_); });
}
