/*
 * Records one row of date, category and weight per save in an always-on-top window, with no
 * document printed. The category offers "2" and "3", and the date returns to today whenever the
 * program shows the window. Each save checks the weight, inserts the row and then clears only the
 * weight, so date and category carry over to the next row.
 */
#include "AtevQuickEntryWindow.h"

#include "core/AppError.h"
#include "core/Text.h"
#include "ui/ColumnLimits.h"
#include "ui/Controls.h"
#include "ui/LabeledEdit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QPushButton>
#include <QShowEvent>

namespace {
// The named parameters are bound by save in this order: date text, category text, weight text.
const QString InsertRow =
    QStringLiteral("Insert into atev(datum,kategoria,suly) values(:pdatum,:pkategoria,:psuly)");
} // namespace

AtevQuickEntryWindow::AtevQuickEntryWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form48"))
{
    setFrame(Frame::OnTop);
    setWindowTitle(QStringLiteral("Form48"));
    buildUi();
    m_category->addItems({QStringLiteral("2"), QStringLiteral("3")});
    m_category->setCurrentIndex(0);
    limitToColumns(sql(), QStringLiteral("atev"),
                   {{m_category, QStringLiteral("kategoria")}, {m_weight, QStringLiteral("suly")}});
    on(m_saveButton, &QPushButton::clicked, [this] { save(); });
}

void AtevQuickEntryWindow::buildUi()
{
    m_date = Controls::datePicker(QStringLiteral("DateTimePicker1"), this);
    m_category = Controls::comboBox(QStringLiteral("ComboBox1"), this, true);
    m_weight = new LabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("Súly:"), this);
    m_saveButton = Controls::button(QStringLiteral("Button1"), QStringLiteral("Mentés"), this);
    m_saveButton->setMinimumHeight(32);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Controls::captioned(QStringLiteral("Dátum:"), {m_date}, this), 0, 0);
    grid->addWidget(Controls::captioned(QStringLiteral("Kategória:"), {m_category}, this), 0, 1);
    grid->addWidget(m_weight, 0, 2);
    grid->addWidget(m_saveButton, 0, 3, Qt::AlignBottom);
}

void AtevQuickEntryWindow::showEvent(QShowEvent* event)
{
    // Today at every showing, also in a program left running past midnight.
    if (!event->spontaneous())
        m_date->setDate(QDate::currentDate());
    FormBase::showEvent(event);
}

void AtevQuickEntryWindow::save()
{
    // The statistics sum the weight: a text that is not a number would count as nothing.
    if (!Text::isNumber(m_weight->text()))
        throw AppError(QStringLiteral("A súly „%1” nem szám.").arg(m_weight->text()));
    // The date goes as "yyyy-MM-dd" and the weight as typed; since isNumber trims, " 12" passes
    // and is stored with its blank.
    SqlQuery::execute(sql(), InsertRow,
                      {{QStringLiteral("pdatum"), Text::dateToSql(m_date->date())},
                       {QStringLiteral("pkategoria"), m_category->currentText()},
                       {QStringLiteral("psuly"), m_weight->text()}});
    // Clearing happens only after the insert returns, so a failed insert keeps the typed weight
    // for another try.
    m_weight->clear();
}
