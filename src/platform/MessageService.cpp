/*
 * Sends every message through the service in force. The default service prints to stderr and
 * answers without asking. Captions for dialog buttons and titles come from a shared map keyed by
 * English names. The map starts with Portuguese texts, and setDialogCaptions can override them key
 * by key.
 */
#include "platform/MessageService.h"

#include <cstdio>

namespace {

class StderrMessageService final : public MessageService {
public:
    MsgButton show(const MessageRequest &r) override
    {
        // An empty caption falls back to the caption for the message's icon.
        const QString caption = r.caption.isEmpty() ? dialogCaption(r.icon) : r.caption;
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(r.text));
        if (!r.details.isEmpty())
            std::fprintf(stderr, "  %s\n", qPrintable(r.details));
        // The stderr service gives the default button when one is set. Otherwise it gives the
        // lowest-valued flag present in buttons, trying each bit up to mbHelp. If no flag is
        // present, it gives mbCancel.
        if (r.defaultButton != mbNone)
            return r.defaultButton;
        for (int b = 1; b <= mbHelp; b <<= 1)
            if (r.buttons & b)
                return MsgButton(b);
        return mbCancel;
    }
};

StderrMessageService stderrService;
MessageService *current = &stderrService;

DialogCaptions portugueseCaptions()
{
    return {{"Warning", "Advertência"}, {"Error", "Erro"}, {"Information", "Informação"},
            {"Confirm", "Confirme"}, {"Yes", "&Sim"}, {"No", "&Não"}, {"OK", "OK"},
            {"Cancel", "Cancelar"}, {"Abort", "&Abortar"}, {"Retry", "&Tente novamente"},
            {"Ignore", "&Ignorar"}, {"All", "&Tudo"}, {"No To All", "Nã&o para Todos"},
            {"Yes To All", "Sim para &Todos"}, {"Help", "&Ajuda"}};
}

DialogCaptions &captionsInForce()
{
    // The map is initialised on first use, so a caption looked up before any override gets the
    // Portuguese default.
    static DialogCaptions captions = portugueseCaptions();
    return captions;
}

QString captionOf(const char *element)
{
    const auto &c = captionsInForce();
    auto it = c.find(QString::fromLatin1(element));
    // A key missing from the map returns the key itself, for example "Help" when "Help" was never
    // defined.
    return it == c.end() ? QString::fromLatin1(element) : it->second;
}

} // namespace

MessageService &messageService() { return *current; }

void setMessageService(MessageService *service) { current = service ? service : &stderrService; }

MsgButton showMessage(const QString &text, const QString &caption, MsgIcon icon, int buttons,
                      MsgButton defaultButton)
{
    return messageService().show({text, caption, icon, buttons, defaultButton, QString()});
}

MsgButton showError(const QString &sentence, const QString &details, const QString &caption)
{
    return messageService().show({sentence, caption, MsgIcon::Error, mbOK, mbNone, details});
}

const DialogCaptions &dialogCaptions() { return captionsInForce(); }

void setDialogCaptions(const DialogCaptions &captions)
{
    // Only the keys passed in are replaced. Every other caption keeps its current text.
    for (const auto &[key, text] : captions)
        captionsInForce()[key] = text;
}

QString dialogCaption(MsgButton button)
{
    switch (button) {
    case mbOK: return captionOf("OK");
    case mbCancel: return captionOf("Cancel");
    case mbYes: return captionOf("Yes");
    case mbNo: return captionOf("No");
    case mbAbort: return captionOf("Abort");
    case mbRetry: return captionOf("Retry");
    case mbIgnore: return captionOf("Ignore");
    case mbAll: return captionOf("All");
    case mbNoToAll: return captionOf("No To All");
    case mbYesToAll: return captionOf("Yes To All");
    case mbHelp: return captionOf("Help");
    // mbNone, and any value not listed above, gives an empty caption.
    case mbNone: break;
    }
    return {};
}

QString dialogCaption(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Warning: return captionOf("Warning");
    case MsgIcon::Error: return captionOf("Error");
    case MsgIcon::Information: return captionOf("Information");
    case MsgIcon::Confirmation: return captionOf("Confirm");
    case MsgIcon::None: break;
    }
    return {};
}

const QString &atencao()
{
    // The text is built once and returned by reference, so callers may hold on to the reference.
    static const QString text = QString::fromUtf8("Atenção");
    return text;
}
