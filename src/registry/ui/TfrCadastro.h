#pragma once
// The registry window shared by the four simple registries (job titles,
// sectors, departments, cost centres): a grid of code and description, the
// two fields and the record tool bar. Created once and reused; the opener
// points it at a data source, sets the caption and, to start a new record,
// the mode "Inserir" before showing it.
#include "platform/ui/DbNavigator.h"

#include <QDialog>
#include <memory>

class CursorTableModel;
class DataSource;
class DbLineEdit;
class QLabel;
class QLineEdit;
class QTableView;
class QGridLayout;

class TfrCadastro : public QDialog {
    Q_OBJECT
public:
    explicit TfrCadastro(QWidget *parent = nullptr);
    ~TfrCadastro() override;

    // Set by the opener before showing the window.
    DataSource *DataSource_ = nullptr;
    QString Modo = QStringLiteral("Editar");   // "Inserir": start a new record when shown
    int helpContext = 0;

    DbNavigator *dbnCadastro;
    QTableView *rxdbgCadastro;
    DbLineEdit *dbeCodigo;
    DbLineEdit *dbeDescricao;
    QLabel *lbCodigo;
    QLabel *lbDescricao;

    CursorTableModel *model() const { return model_.get(); }
    Cursor *cursor() const;

    // Handlers.
    void FormShow();
    void rxdbgCadastroTitleClick(int column);
    void dbsbSalvaBeforeAction();
    // Enter in the last field while inserting: post, start the next record.
    void enterPressed();

protected:
    // The catalogue of the window's texts.
    virtual QString catalogueName() const { return QStringLiteral("TfrCadastro"); }
    // The edit whose Enter key posts and starts the next record.
    virtual QLineEdit *lastField() const;
    // Extra bindings of derived windows, after the shared ones.
    virtual void bindExtra() {}
    // Column titles and widths of the grid, after code and description.
    virtual void addColumns();

    void showEvent(QShowEvent *event) override;
    void done(int result) override;

    QGridLayout *fieldsLayout;
    std::unique_ptr<CursorTableModel> model_;
};
