/*
 * Turns four picture labels of a window into clickable branding. One event filter serves all four:
 * left clicks on the logos open fixed web addresses, and a left click on imgRevenda_ opens the
 * stored contact as a web or mail address. A Ctrl+right-click on imgRevenda_, after an access
 * code, opens a menu to clear or load that picture or edit the contact, and the results are saved
 * through Configuracao. loadStored reads the contact and picture back. The dialogs sit behind the
 * askAccessCode, askPictureFile, askContact and showMenu function members, and the handlers call
 * them only through those members.
 */
#include "app/BrandingPanel.h"

#include "app/TfrSenha.h"
#include "platform/Branding.h"
#include "platform/MessageService.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/ExternalOpen.h"
#include "settings/Catalogue.h"
#include "settings/Configuracao.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

namespace {
// The contact action's text is this prefix followed by the contact, and contact() strips it off
// again, so both must use the same string.
const QString contactPrefix = QStringLiteral("Contato: ");
} // namespace

BrandingPanel::BrandingPanel(QLabel *imgLogo, QLabel *imgHalverin, QLabel *imgOrvante, QLabel *imgRevenda,
                             QWidget *window)
    : QObject(window), imgLogo_(imgLogo), imgHalverin_(imgHalverin), imgOrvante_(imgOrvante),
      imgRevenda_(imgRevenda), window_(window)
{
    PopupMenuImg = new QMenu(window);
    PopupMenuImg->setObjectName(QStringLiteral("PopupMenuImg"));
    miLimparImagem = PopupMenuImg->addAction(QStringLiteral("Limpar Imagem"));
    miLimparImagem->setObjectName(QStringLiteral("miLimparImagem"));
    miCarregarImagem = PopupMenuImg->addAction(QStringLiteral("Carregar Imagem"));
    miCarregarImagem->setObjectName(QStringLiteral("miCarregarImagem"));
    PopupMenuImg->addSeparator();
    Contato1 = PopupMenuImg->addAction(contactPrefix);
    Contato1->setObjectName(QStringLiteral("Contato1"));
    connect(miLimparImagem, &QAction::triggered, this, [this] { miLimparImagemClick(); });
    connect(miCarregarImagem, &QAction::triggered, this, [this] { miCarregarImagemClick(); });
    connect(Contato1, &QAction::triggered, this, [this] { Contato1Click(); });

    // The menu opens only when the dialog is accepted and the typed text passes isAccessCode.
    askAccessCode = [this] {
        TfrSenha senha(window_);
        return senha.exec() == QDialog::Accepted && TfrSenha::isAccessCode(senha.edSenha->text());
    };
    askPictureFile = [this] {
        // When the catalogue has no text for this key, a fixed title is used.
        const QString title = catalogue("TfrPrincipalSolvane").text(QStringLiteral("OpenPictureDialog.Title"));
        return QFileDialog::getOpenFileName(window_, title.isEmpty() ? QStringLiteral("Selecionar Logo") : title,
                                            QString(),
                                            QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp *.gif *.ico)"));
    };
    askContact = [this](const QString &current) -> std::optional<QString> {
        bool ok = false;
        const QString answer = QInputDialog::getText(window_, QStringLiteral("Contato."),
                                                     QStringLiteral("Digite e-mail ou Site."), QLineEdit::Normal,
                                                     current, &ok);
        // Returning nullopt on cancel keeps a cancelled dialog apart from an accepted empty
        // answer.
        return ok ? std::optional<QString>(answer) : std::nullopt;
    };
    showMenu = [this](const QPoint &at) { PopupMenuImg->popup(at); };

    // Each label gets this object as its event filter, and eventFilter tells the four apart by
    // pointer.
    for (QLabel *image : {imgLogo_, imgHalverin_, imgOrvante_, imgRevenda_}) {
        image->installEventFilter(this);
        image->setCursor(Qt::PointingHandCursor);
    }
}

void BrandingPanel::loadStored()
{
    Contato1->setText(contactPrefix + Configuracao::contato());
    const QString logo = Configuracao::logo();
    // A missing or unreadable picture leaves the image empty, without a message.
    if (logo.isEmpty() || !QFileInfo::exists(logo) || !loadPicture(logo, false))
        clearPicture();
}

QString BrandingPanel::contact() const
{
    // Ampersands and the first occurrence of the prefix are removed, then the rest is trimmed, so
    // "Contato: site.com" yields "site.com".
    QString text = Contato1->text();
    text.remove(QLatin1Char('&'));
    const int at = text.indexOf(contactPrefix);
    if (at >= 0)
        text.remove(at, contactPrefix.size());
    return text.trimmed();
}

void BrandingPanel::openContact()
{
    const QString c = contact();
    // Any contact containing "www" is opened as a web address, and everything else as a mail
    // address.
    openExternal(c.contains(QLatin1String("www")) ? webAddress(c) : mailMessage(c));
}

bool BrandingPanel::loadPicture(const QString &file, bool orTaller)
{
    QPixmap picture;
    if (!picture.load(file) || picture.isNull())
        return false;
    const QSize area = imgRevenda_->size();
    // The picture is scaled to the label when it is wider than the label, or, with orTaller, also
    // when it is taller. Against a 200 × 100 label, a 300 × 80 picture is always stretched, while
    // a 150 × 120 one is stretched only when loaded from the menu.
    const bool stretch = picture.width() > area.width() || (orTaller && picture.height() > area.height());
    imgRevenda_->setScaledContents(stretch);
    imgRevenda_->setAlignment(Qt::AlignCenter);
    imgRevenda_->setPixmap(picture);
    return true;
}

void BrandingPanel::clearPicture()
{
    imgRevenda_->setPixmap(QPixmap());
    imgRevenda_->clear();
}

void BrandingPanel::miLimparImagemClick()
{
    Configuracao::setLogo(QString());
    clearPicture();   // even when the file could not be written
}

void BrandingPanel::miCarregarImagemClick()
{
    const QString file = askPictureFile();
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    if (!loadPicture(file, true)) {
        showMessage(QString::fromUtf8("Erro ao Carregar imagem, ou o Arquivo não é válido."),
                    QString::fromUtf8("Atenção"), MsgIcon::Error);
        clearPicture();
        return;
    }
    // A copy is kept in the program's folder, under the picture's own name.
    const QString copy = programFolder() + QFileInfo(file).fileName();
    bool copied = QFileInfo(file).canonicalFilePath() == QFileInfo(copy).canonicalFilePath();
    if (!copied) {
        QFile::remove(copy);
        copied = QFile::copy(file, copy);
    }
    // A failed copy or a failed save of the setting shows an error and clears the picture that
    // loadPicture had just shown.
    if (!copied || !Configuracao::setLogo(copy)) {
        showMessage(QString::fromUtf8("Erro ao Salvar Arquivo."), QString::fromUtf8("Atenção"), MsgIcon::Error);
        clearPicture();
    }
}

void BrandingPanel::Contato1Click()
{
    const QString current = contact();
    // Cancelling writes the shown contact back unchanged.
    const QString answer = askContact(current).value_or(current);
    Contato1->setText(contactPrefix + answer);
    Configuracao::setContato(answer);
}

bool BrandingPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only presses are examined, and every event is still passed to the base filter, which does
    // not consume it.
    if (event->type() != QEvent::MouseButtonPress)
        return QObject::eventFilter(watched, event);
    auto *press = static_cast<QMouseEvent *>(event);
    if (watched == imgLogo_ || watched == imgHalverin_) {
        if (press->button() == Qt::LeftButton)
            openExternal(webAddress(QString::fromLatin1(branding::HalverinSite)));
    } else if (watched == imgOrvante_) {
        if (press->button() == Qt::LeftButton)
            openExternal(webAddress(QString::fromLatin1(branding::OrvanteSite)));
    } else if (watched == imgRevenda_) {
        const bool hasPicture = !imgRevenda_->pixmap().isNull();
        // Comparing buttons() for equality requires that no other button be held. The menu also
        // needs exactly Ctrl, so Ctrl+Shift does nothing, and askAccessCode runs only after the
        // mouse conditions match.
        if (press->button() == Qt::LeftButton && press->buttons() == Qt::LeftButton && hasPicture)
            openContact();
        else if (press->button() == Qt::RightButton && press->buttons() == Qt::RightButton &&
                 press->modifiers() == Qt::ControlModifier && askAccessCode())
            showMenu(press->globalPosition().toPoint());
    }
    return QObject::eventFilter(watched, event);
}
