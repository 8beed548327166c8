#pragma once
// The branding panel on the right of the main window: the pictures open the
// companies' sites, the local reseller's picture opens its contact, and
// Ctrl + right button on it offers, after the access code, the menu that
// changes that picture and the contact ("Contato" and "Logo" of the settings
// file).
#include <QObject>
#include <QPoint>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QWidget;

class BrandingPanel : public QObject {
public:
    BrandingPanel(QLabel *imgLogo, QLabel *imgHalverin, QLabel *imgOrvante, QLabel *imgRevenda, QWidget *window);

    QMenu *PopupMenuImg;
    QAction *miLimparImagem;
    QAction *miCarregarImagem;
    QAction *Contato1;   // "Contato: " followed by the contact

    // At the first show: the contact into Contato1 and the stored picture, if any, into imgRevenda.
    void loadStored();
    // The contact as Contato1 shows it, without "&" and the leading "Contato: ".
    QString contact() const;
    // Left press on the reseller's picture: its site ("www") or a new message to it.
    void openContact();
    // The menu items.
    void miLimparImagemClick();
    void miCarregarImagemClick();
    void Contato1Click();
    // Shows the picture of `file` in imgRevenda: stretched when it is wider
    // (or, with `orTaller`, taller) than the image area. False when it cannot be read.
    bool loadPicture(const QString &file, bool orTaller);

    // The questions the panel asks, replaceable by tests.
    std::function<bool()> askAccessCode;                                  // TfrSenha
    std::function<QString()> askPictureFile;                              // the picture dialog
    std::function<std::optional<QString>(const QString &)> askContact;    // the input box
    std::function<void(const QPoint &)> showMenu;                         // pops PopupMenuImg up

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearPicture();
    QLabel *imgLogo_, *imgHalverin_, *imgOrvante_, *imgRevenda_;
    QWidget *window_;
};
