/*
 * Caps each given field's typed length at the width of its table column. Each field is reduced to
 * its inner QLineEdit, which may be the widget itself, the edit of a LabeledEdit or a combo box's
 * edit.
 */
#include "ColumnLimits.h"

#include "LabeledEdit.h"
#include "core/Database.h"

#include <QComboBox>
#include <QLineEdit>

void limitToColumns(const QSqlDatabase& db, const QString& table, const QList<QPair<QWidget*, QString>>& fields)
{
    for (const auto& field : fields) {
        const int width = columnWidth(db, table, field.second);
        // A width of zero or less counts as unknown, and the field keeps whatever limit it had.
        if (width <= 0)
            continue;
        QLineEdit* edit = qobject_cast<QLineEdit*>(field.first);
        // A LabeledEdit or combo box is no QLineEdit, so the cast above yields null and the inner
        // edit is used instead; a non-editable combo has no line edit and is skipped.
        if (auto* labeled = qobject_cast<LabeledEdit*>(field.first))
            edit = labeled->edit();
        else if (auto* combo = qobject_cast<QComboBox*>(field.first))
            edit = combo->lineEdit();
        if (edit)
            edit->setMaxLength(width);
    }
}
