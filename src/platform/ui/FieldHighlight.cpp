/*
 * Marks the label of a field in error by finding, in the field's window, the QLabel whose buddy is
 * the field, then styling it red and bold and tagging it with a dynamic property. The tag lets
 * fieldLabelHighlighted report the state, and it stops a second highlight from adding more
 * connections.
 */
#include "platform/ui/FieldHighlight.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

constexpr const char *kHighlighted = "vymarFieldInError";

// Searches every label of the top-level window, and the first whose buddy is the field wins; a
// field with no window or no such label has none.
QLabel *labelOf(const QWidget *field)
{
    if (!field || !field->window())
        return nullptr;
    for (QLabel *label : field->window()->findChildren<QLabel *>())
        if (label->buddy() == field)
            return label;
    return nullptr;
}

} // namespace

void highlightFieldLabel(QWidget *field)
{
    QLabel *label = labelOf(field);
    if (!label || label->property(kHighlighted).toBool())
        return;
    label->setProperty(kHighlighted, true);
    label->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold;"));
    QPointer<QLabel> guarded(label);
    auto clear = [guarded] {
        if (!guarded)
            return;
        guarded->setProperty(kHighlighted, false);
        guarded->setStyleSheet(QString());
    };
    // Cleared at the first change of the field (also the change of record).
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        QObject::connect(edit, &QLineEdit::textChanged, label, clear, Qt::SingleShotConnection);
    else if (auto *combo = qobject_cast<QComboBox *>(field)) {
        QObject::connect(combo, &QComboBox::currentIndexChanged, label, clear, Qt::SingleShotConnection);
        QObject::connect(combo, &QComboBox::editTextChanged, label, clear, Qt::SingleShotConnection);
    }
}

bool fieldLabelHighlighted(const QWidget *field)
{
    const QLabel *label = labelOf(field);
    return label && label->property(kHighlighted).toBool();
}
