/*
 * Decides whether a window may close: a record in edit or insert with changes gets one question,
 * and the answer saves, discards or keeps the record.
 */
#include "registry/PendingChanges.h"
#include "engine/Cursor.h"
#include "platform/MessageService.h"
#include "settings/Catalogue.h"

bool ResolvePendingChanges(Cursor &record, const std::function<bool()> &save)
{
    if (!record.active() || (record.state() != DataSetState::Edit && record.state() != DataSetState::Insert))
        return true;
    if (!record.modified()) {
        record.cancel();
        return true;
    }
    const QString question = catalogue(QStringLiteral("TfrPrincipalSolvane")).text(QStringLiteral("STR_46"));
    // Yes is the default button. Any answer other than Yes or No counts as Cancel and keeps the
    // record.
    switch (showMessage(question, QString(), MsgIcon::Confirmation, mbYes | mbNo | mbCancel, mbYes)) {
    case mbYes:
        return save();
    case mbNo:
        record.cancel();
        return true;
    default:
        return false;
    }
}
