/*
 * Lets the user add a company name or a vehicle plate, each with its own field and save button. A
 * click inserts the trimmed text into its table and confirms with the text as typed. It then
 * empties both fields and emits a signal so open lists can reload. The dialog does not close, so
 * several entries can follow in a row.
 */
#include "NewCompanyPlateDialog.h"

#include "ui/Controls.h"
#include "ui/LabeledEdit.h"

#include <QGridLayout>
#include <QPushButton>
#include <QStyle>

namespace {
// Each insert binds one named parameter, so the typed text is passed as a value and not spliced
// into the SQL.
const QString InsertCompanySql = QStringLiteral("Insert into tceg(ceg) values(:pceg)");
const QString InsertPlateSql = QStringLiteral("Insert into trendszam(rendszam) values(:prendszam)");

// The confirmation repeats the text as typed, outer blanks included.
QString addedMessage(const QString& typed, const QString& ending)
{
    // For typed " ABC " and the company ending, the message reads "\" ABC \" CÉG felvételre
    // került.", with the blanks kept inside the quotes.
    return QLatin1Char('"') + typed + QLatin1Char('"') + ending;
}
} // namespace

// buildUi must run before clearFields and the connections, since both use the widgets it creates.
NewCompanyPlateDialog::NewCompanyPlateDialog(AppContext& ctx, QWidget* parent)
    : FormBase(ctx, QStringLiteral("Form33"), parent)
{
    setWindowTitle(QStringLiteral("Új Cégnév vagy Rendszám felvitele"));
    setFrame(Frame::OnTop);
    buildUi();
    clearFields();

    on(m_companyButton, &QPushButton::clicked, [this] { addCompany(); });
    on(m_plateButton, &QPushButton::clicked, [this] { addPlate(); });
}

void NewCompanyPlateDialog::buildUi()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(8);
    m_companyEdit = new LabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("Cégnév: "), this);
    m_companyEdit->edit()->setMaxLength(255);
    m_companyEdit->setMinimumWidth(300);
    m_companyButton = Controls::button(QStringLiteral("BitBtn1"), QStringLiteral("Rögzít"), this);
    m_plateEdit = new LabeledEdit(QStringLiteral("LabeledEdit2"), QStringLiteral("Rendszám: "), this);
    m_plateEdit->edit()->setMaxLength(40);
    m_plateButton = Controls::button(QStringLiteral("BitBtn2"), QStringLiteral("Rögzít"), this);
    for (QPushButton* b : {m_companyButton, m_plateButton})
        b->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    grid->addWidget(m_companyEdit, 0, 0);
    // Bottom alignment keeps each button level with the lower edge of its labeled field.
    grid->addWidget(m_companyButton, 0, 1, Qt::AlignBottom);
    grid->addWidget(m_plateEdit, 1, 0);
    grid->addWidget(m_plateButton, 1, 1, Qt::AlignBottom);
}

void NewCompanyPlateDialog::clearFields()
{
    m_companyEdit->clear();
    m_plateEdit->clear();
}

void NewCompanyPlateDialog::addCompany()
{
    const QString typed = m_companyEdit->text();
    // Nothing is checked before the insert: the stored value is the trimmed text, so a blank field
    // stores an empty string.
    SqlQuery::execute(sql(), InsertCompanySql, {{QStringLiteral("pceg"), typed.trimmed()}});
    dialogs().message(this, addedMessage(typed, QStringLiteral(" CÉG felvételre került.")));
    // Both fields are cleared, not only the one saved, so the dialog is ready for either kind of
    // entry. The signal comes after the insert, so a listener that reloads already finds the new
    // row.
    clearFields();
    Q_EMIT companyAdded();
}

void NewCompanyPlateDialog::addPlate()
{
    const QString typed = m_plateEdit->text();
    SqlQuery::execute(sql(), InsertPlateSql, {{QStringLiteral("prendszam"), typed.trimmed()}});
    dialogs().message(this, addedMessage(typed, QStringLiteral(" RENDSZÁM felvételre került.")));
    clearFields();
    Q_EMIT plateAdded();
}
