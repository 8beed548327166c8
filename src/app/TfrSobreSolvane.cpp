/*
 * Builds the fixed-size about dialog: a panel paints the splash picture over white, and centred
 * labels, two clickable links and a close button are stacked in it below the picture area. Each
 * link is a rich-text label whose anchor opens through openExternal. One link is a mail message
 * with a subject to the support address; the other is a web address. The inner layout's top margin
 * of 150 keeps the upper part of the picture uncovered.
 */
#include "app/TfrSobreSolvane.h"

#include "app/Artwork.h"
#include "platform/Branding.h"
#include "platform/ui/ExternalOpen.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr QSize windowSize(440, 330);

// The target and the text are both HTML-escaped before they go into the anchor, so characters such
// as & or quotes cannot break the markup.
QLabel *link(const QString &text, const QUrl &target, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toString().toHtmlEscaped(),
                                                                       text.toHtmlEscaped()),
                             parent);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // StrongFocus lets Tab reach the link so the keyboard interaction flag can take effect.
    label->setFocusPolicy(Qt::StrongFocus);
    label->setAlignment(Qt::AlignCenter);
    // The label is the context object, so the connection ends when the label is destroyed.
    QObject::connect(label, &QLabel::linkActivated, label, [](const QString &url) { openExternal(QUrl(url)); });
    return label;
}

// The white panel with the stretched background picture.
class PicturePanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // The picture is requested at the panel's current size and drawn over the full rect; the
        // white fill shows through any transparent areas.
        p.drawPixmap(rect(), artwork::splashPicture(size()));
    }
};
} // namespace

TfrSobreSolvane::TfrSobreSolvane(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrSobreSolvane"));
    setWindowTitle(QStringLiteral("Sobre o Vymar II"));
    setFixedSize(windowSize);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *panel = new PicturePanel(this);
    panel->setObjectName(QStringLiteral("paFundo"));
    lbDescricao = new QLabel(QString::fromUtf8("Software para Digitação de Ponto"), panel);
    lbDescricao->setObjectName(QStringLiteral("lbDescricao"));
    lbDescricao->setAlignment(Qt::AlignCenter);
    QFont bold = lbDescricao->font();
    bold.setBold(true);
    // Twenty percent larger than the default font, on top of bold.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    lbDescricao->setFont(bold);
    lbVersao = new QLabel(QString::fromUtf8("Versão 1.0"), panel);
    lbVersao->setObjectName(QStringLiteral("lbVersao"));
    lbVersao->setAlignment(Qt::AlignCenter);
    lkEmail = link(QString::fromLatin1(branding::OrvanteSuporte),
                   mailMessage(QString::fromLatin1(branding::OrvanteSuporte), QString::fromLatin1(branding::SupportSubject)),
                   panel);
    lkEmail->setObjectName(QStringLiteral("lkEmail"));
    lkSite = link(QString::fromLatin1(branding::OrvanteSite), webAddress(QString::fromLatin1(branding::OrvanteSite)), panel);
    lkSite->setObjectName(QStringLiteral("lkSite"));
    btFechar = new QPushButton(QStringLiteral("Fechar"), panel);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    btFechar->setDefault(true);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::accept);

    auto *inner = new QVBoxLayout(panel);
    // The 150-pixel top margin puts the text below the picture's upper area.
    inner->setContentsMargins(16, 150, 16, 12);
    inner->addWidget(lbDescricao);
    inner->addWidget(lbVersao);
    inner->addStretch(1);
    inner->addWidget(lkEmail);
    inner->addWidget(lkSite);
    inner->addSpacing(8);
    inner->addWidget(btFechar, 0, Qt::AlignHCenter);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    // Centred while it is being built, using the fixed size set above.
    artwork::centreOnScreen(this);
}
