/*
 * Stores one new name for the staff entrance log. The trimmed text is inserted and confirmed with
 * the text as typed, and then the dialog closes.
 */
#include "NewPersonDialog.h"

#include "ui/Controls.h"
#include "ui/LabeledEdit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

namespace {
const QString InsertSql = QStringLiteral("Insert into tszemelyeknev(nev) values(:pnev)");
} // namespace

NewPersonDialog::NewPersonDialog(AppContext& ctx, QWidget* parent)
    : FormBase(ctx, QStringLiteral("Form32"), parent)
{
    setWindowTitle(QStringLiteral("Új név rögzítése:"));
    setFrame(Frame::OnTop);
    buildUi();
    m_nameEdit->clear();

    on(m_saveButton, &QPushButton::clicked, [this] { save(); });
}

void NewPersonDialog::buildUi()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    m_nameEdit = new LabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("Név megadása:"), this);
    m_nameEdit->edit()->setMaxLength(255);
    m_nameEdit->setMinimumWidth(280);
    m_saveButton = Controls::button(QStringLiteral("BitBtn1"), QStringLiteral("Rögzít"), this);
    m_saveButton->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    row->addWidget(m_nameEdit, 1);
    row->addWidget(m_saveButton, 0, Qt::AlignBottom);
}

void NewPersonDialog::save()
{
    const QString typed = m_nameEdit->text();
    SqlQuery::execute(sql(), InsertSql, {{QStringLiteral("pnev"), typed.trimmed()}});
    // The quotes around the as-typed text show any leading or trailing blanks that the stored
    // value lost.
    dialogs().message(this, QLatin1Char('"') + typed + QStringLiteral("\" személy felvételre került."));
    m_nameEdit->clear();
    // personAdded is emitted before accept(), while the dialog still exists, so a caller connected
    // to it reloads its names before exec() returns.
    Q_EMIT personAdded();
    accept();
}
