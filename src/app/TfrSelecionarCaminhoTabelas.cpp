/*
 * Modal dialog that asks for the tables folder through a text field, a browse button that opens
 * the system folder dialog, and Ok/Cancelar buttons. select() fills the field, clears the previous
 * choice and runs exec(). Only rxsbOkClick stores the field text in chosen_ and closes the dialog,
 * so closing it any other way answers an empty folder. Cancelar only sets tag_ to 1, and select
 * reports that as the cancel flag. Folders picked through the browser get forward slashes and a
 * trailing slash before they go into the field.
 */
#include "app/TfrSelecionarCaminhoTabelas.h"

#include "app/Artwork.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TfrSelecionarCaminhoTabelas::TfrSelecionarCaminhoTabelas(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TfrSelecionarCaminhoTabelas"));
    setWindowTitle(QStringLiteral("Vymar II"));
    setModal(true);

    lbCaminho = new QLabel(QStringLiteral("Informe a localização da pasta das tabelas:"), this);
    lbCaminho->setObjectName(QStringLiteral("lbCaminho"));

    rxSelecionarCaminho = new QLineEdit(this);
    rxSelecionarCaminho->setObjectName(QStringLiteral("rxSelecionarCaminho"));
    rxSelecionarCaminhoBotao = new QToolButton(this);
    rxSelecionarCaminhoBotao->setObjectName(QStringLiteral("rxSelecionarCaminhoBotao"));
    rxSelecionarCaminhoBotao->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    rxSelecionarCaminhoBotao->setToolTip(QStringLiteral("Procurar pasta"));
    // The browse button takes no focus, so Tab moves between the field and the push buttons.
    rxSelecionarCaminhoBotao->setFocusPolicy(Qt::NoFocus);
    connect(rxSelecionarCaminhoBotao, &QToolButton::clicked, this,
            &TfrSelecionarCaminhoTabelas::rxSelecionarCaminhoButtonClick);

    rxsbOk = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Ok"), this);
    rxsbOk->setObjectName(QStringLiteral("rxsbOk"));
    // As the default button, Ok is pressed when Enter is hit in the field.
    rxsbOk->setDefault(true);
    rxsbCancelar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancelar"),
                                   this);
    rxsbCancelar->setObjectName(QStringLiteral("rxsbCancelar"));
    // With autoDefault off, Enter still goes to Ok even while Cancelar has focus.
    rxsbCancelar->setAutoDefault(false);
    for (QPushButton *b : {rxsbOk, rxsbCancelar})
        b->setMinimumWidth(96);
    connect(rxsbOk, &QPushButton::clicked, this, &TfrSelecionarCaminhoTabelas::rxsbOkClick);
    connect(rxsbCancelar, &QPushButton::clicked, this, &TfrSelecionarCaminhoTabelas::rxsbCancelarClick);

    auto *field = new QHBoxLayout;
    field->setSpacing(2);
    field->addWidget(rxSelecionarCaminho, 1);
    field->addWidget(rxSelecionarCaminhoBotao);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(rxsbOk);
    buttons->addWidget(rxsbCancelar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(lbCaminho);
    layout->addLayout(field);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    // Width fixed at 440, with the height taken from the layout.
    setFixedSize(440, sizeHint().height());
}

void TfrSelecionarCaminhoTabelas::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    artwork::centreOnScreen(this);
}

FolderSelectionResult TfrSelecionarCaminhoTabelas::select(const QString &proposedFolder)
{
    rxSelecionarCaminho->setText(proposedFolder);
    // Clearing first makes a close without Ok answer an empty folder, not one confirmed in an
    // earlier showing.
    chosen_.clear();
    exec();
    // The cancel flag is tag_ at close: Cancelar then closing the window gives an empty folder
    // with true, while Cancelar then Ok gives the folder with false. tag_ is not reset here, so an
    // earlier value carries over unless Ok is pressed.
    return {chosen_, tag_ == 1};
}

void TfrSelecionarCaminhoTabelas::rxsbOkClick()
{
    // An empty field leaves the dialog open; Ok needs some text but does not check that the folder
    // exists.
    if (rxSelecionarCaminho->text().isEmpty())
        return;
    chosen_ = rxSelecionarCaminho->text();
    // Ok clears an earlier Cancelar press, so only the last of the two buttons counts.
    tag_ = 0;
    accept();
}

// Only marks the verdict: the window stays open until it is closed or "Ok" is pressed.
void TfrSelecionarCaminhoTabelas::rxsbCancelarClick() { tag_ = 1; }

void TfrSelecionarCaminhoTabelas::rxSelecionarCaminhoButtonClick()
{
    const QString picked = QFileDialog::getExistingDirectory(this, lbCaminho->text(), rxSelecionarCaminho->text());
    // An empty result means the folder dialog was cancelled, and the field keeps its text.
    if (!picked.isEmpty())
        rxSelecionarCaminhoAfterDialog(picked);
}

void TfrSelecionarCaminhoTabelas::rxSelecionarCaminhoAfterDialog(const QString &picked)
{
    QString folder = QDir::fromNativeSeparators(picked);
    // For example, "C:\Dados" becomes "C:/Dados/".
    if (!folder.endsWith('/'))
        folder += '/';
    rxSelecionarCaminho->setText(folder);
}
