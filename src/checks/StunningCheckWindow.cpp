/*
 * Logs checks of the stunning device in the kabito table and prints a chosen date range from a
 * template. The voltage and current fields get random values in fixed ranges at construction, on
 * each activation and after each recorded check, and activation also resets the date to today.
 * m_keepTyped lets one activation skip that reset, and record() raises it around the insert. The
 * print's range comes from two free-text edits, passed both as SQL parameters and as the
 * template's kdatum and vdatum variables.
 */
#include "StunningCheckWindow.h"

#include "core/Text.h"
#include "output/TemplateReport.h"
#include "ui/ColumnLimits.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"
#include "ui/RecordNavigator.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace {
const QString Checks = QStringLiteral("Select *, id from kabito");
const QString ChecksOrder = QStringLiteral("datum DESC, id DESC");
const QString InsertCheck =
    QStringLiteral("Insert into kabito(datum,frekvencia,feszultseg,aramer,fenyhang,kabmertek) "
                   "values(:pdatum,:pfrekvencia,:pfeszultseg,:paramer,:pfenyhang,:pkabmertek)");
const QString PeriodChecks =
    QStringLiteral("Select datum,frekvencia,feszultseg,aramer,fenyhang,kabmertek from kabito "
                   "WHERE datum BETWEEN :pkezd AND :pveg ORDER BY datum DESC, id DESC");
} // namespace

StunningCheckWindow::StunningCheckWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form56"))
{
    setFrame(Frame::OnTop);
    resize(900, 620);
    buildUi();
    // Ties each of the three measurement edits to its kabito column.
    limitToColumns(sql(), QStringLiteral("kabito"),
                   {{m_frequencyEdit, QStringLiteral("frekvencia")},
                    {m_voltageEdit, QStringLiteral("feszultseg")},
                    {m_currentEdit, QStringLiteral("aramer")}});

    // Frequency gets 50 once here and is never redrawn, unlike voltage and current.
    m_frequencyEdit->setText(QStringLiteral("50"));
    // The first items, igen and megfelelő, are what the combos start on.
    m_signalCombo->addItems({QStringLiteral("igen"), QStringLiteral("nem")});
    m_resultCombo->addItems({QStringLiteral("megfelelő"), QStringLiteral("nem megfelelő")});
    m_datePicker->setDate(QDate::currentDate());
    drawMeasurements();

    on(m_recordButton, &QPushButton::clicked, [this] { record(); });
    on(m_printButton, &QPushButton::clicked, [this] { printPeriod(); });

    guard([this] { reload(); });
}

void StunningCheckWindow::buildUi()
{
    auto* entryLayout = new QGridLayout;
    QGroupBox* entry =
        Controls::groupBox(QStringLiteral("GroupBox1"), QStringLiteral(" Rögzítés "), this, entryLayout);
    m_datePicker = Controls::datePicker(QStringLiteral("DateTimePicker1"), entry);
    m_frequencyEdit =
        new LabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("Frekvencia (Hz):"), entry);
    m_voltageEdit =
        new LabeledEdit(QStringLiteral("LabeledEdit2"), QStringLiteral("Feszültség (VOLT):"), entry);
    m_currentEdit =
        new LabeledEdit(QStringLiteral("LabeledEdit3"), QStringLiteral("Áramerősség (AMPER):"), entry);
    m_signalCombo = Controls::comboBox(QStringLiteral("ComboBox1"), entry);
    m_resultCombo = Controls::comboBox(QStringLiteral("ComboBox2"), entry);
    m_recordButton = Controls::button(QStringLiteral("BitBtn2"), QStringLiteral("Rögzít"), entry);
    m_recordButton->setMinimumHeight(36);

    entryLayout->addWidget(Controls::captioned(QStringLiteral("Dátum:"), {m_datePicker}, entry), 0, 0);
    entryLayout->addWidget(m_frequencyEdit, 0, 1);
    entryLayout->addWidget(m_voltageEdit, 0, 2);
    entryLayout->addWidget(m_currentEdit, 0, 3);
    entryLayout->addWidget(Controls::captioned(QStringLiteral("Fény és hangjelzés:"), {m_signalCombo}, entry),
                           1, 0);
    entryLayout->addWidget(Controls::captioned(QStringLiteral("Kábitás mértéke:"), {m_resultCombo}, entry), 1,
                           1);
    entryLayout->addWidget(m_recordButton, 1, 3);

    auto* printLayout = new QHBoxLayout;
    QGroupBox* print =
        Controls::groupBox(QStringLiteral("GroupBox2"), QStringLiteral(" Nyomtatás"), this, printLayout);
    auto* heading = new QLabel(QStringLiteral("Dátum:"), print);
    heading->setStyleSheet(QStringLiteral("font-weight:bold;"));
    m_fromEdit = Controls::lineEdit(QStringLiteral("Edit1"), print);
    m_toEdit = Controls::lineEdit(QStringLiteral("Edit2"), print);
    for (QLineEdit* e : {m_fromEdit, m_toEdit})
        e->setStyleSheet(QStringLiteral("font-weight:bold;"));
    m_printButton = Controls::button(QStringLiteral("BitBtn1"), QStringLiteral("Nyomtat"), print);
    printLayout->addWidget(heading);
    printLayout->addWidget(Controls::captioned(QStringLiteral("-tól:"), {m_fromEdit}, print));
    printLayout->addWidget(Controls::captioned(QStringLiteral("-ig:"), {m_toEdit}, print));
    printLayout->addWidget(m_printButton, 0, Qt::AlignBottom);

    m_grid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), this);
    auto* navigator = new RecordNavigator(QStringLiteral("DBNavigator1"),
                                          RecordNavigator::Insert | RecordNavigator::Delete | RecordNavigator::Edit |
                                              RecordNavigator::Post | RecordNavigator::Refresh,
                                          m_grid, dialogs(), this, Qt::Vertical);
    navigator->setDeleteStatement(QStringLiteral("DELETE FROM kabito WHERE id = :pid"));
    auto* list = new QHBoxLayout;
    list->addWidget(m_grid, 1);
    list->addWidget(navigator);

    auto* column = new QVBoxLayout(this);
    column->addWidget(entry);
    column->addWidget(print);
    column->addLayout(list, 1);
}

QString StunningCheckWindow::drawVoltage()
{
    // The upper bound of bounded is exclusive, so 235 yields at most 234.
    return QString::number(QRandomGenerator::global()->bounded(225, 235));
}

QString StunningCheckWindow::drawCurrent()
{
    // generateDouble lies in [0,1), so the value runs from 1.2 up to just under 1.4. Rounding to
    // two decimals can still print 1.40, for example from 1.3996.
    const double current = 1.2 + QRandomGenerator::global()->generateDouble() * 0.2;
    // The C locale fixes the decimal point whatever the system locale, for example 1.35 and not
    // 1,35.
    return QLocale::c().toString(current, 'f', 2);
}

void StunningCheckWindow::drawMeasurements()
{
    m_voltageEdit->setText(drawVoltage());
    m_currentEdit->setText(drawCurrent());
}

void StunningCheckWindow::onActivated()
{
    // A set flag is used up by one activation, which keeps the typed values; later activations
    // redraw the values and reset the date.
    if (m_keepTyped) {
        m_keepTyped = false;
    } else {
        drawMeasurements();
        m_datePicker->setDate(QDate::currentDate());
    }
    // The grid is reread on every activation, in either case.
    reload();
}

void StunningCheckWindow::reload()
{
    m_grid->setQuery(sql(), ListQuery::paged(Checks, {}, ChecksOrder).hidingColumns({QStringLiteral("id")}));
}

void StunningCheckWindow::record()
{
    // If execute throws, the reset below is skipped, so the flag stays set for the activation that
    // follows the error.
    m_keepTyped = true;
    SqlQuery::execute(sql(), InsertCheck,
                      {{QStringLiteral("pdatum"), Text::dateToSql(m_datePicker->date())},
                       {QStringLiteral("pfrekvencia"), m_frequencyEdit->text()},
                       {QStringLiteral("pfeszultseg"), m_voltageEdit->text()},
                       {QStringLiteral("paramer"), m_currentEdit->text()},
                       {QStringLiteral("pfenyhang"), m_signalCombo->currentText()},
                       {QStringLiteral("pkabmertek"), m_resultCombo->currentText()}});
    // On success the flag is cleared at once, so the next activation redraws as usual.
    m_keepTyped = false;
    reload();
    // New voltage and current values are drawn after each stored check. The date, frequency and
    // combos stay as chosen.
    drawMeasurements();
}

QString StunningCheckWindow::variable(const QString& name) const
{
    // kdatum and vdatum are the raw texts of the two edits, the same texts bound to :pkezd and
    // :pveg.
    if (name == QLatin1String("kdatum"))
        return m_fromEdit->text();
    if (name == QLatin1String("vdatum"))
        return m_toEdit->text();
    return QString();
}

void StunningCheckWindow::printPeriod()
{
    TemplateReport report(context(), QStringLiteral("kabito.lrf"));
    report.setVariables([this](const QString& name) { return variable(name); });
    // BETWEEN includes both ends, so checks dated on the from and to days are printed too.
    report.addDataSet(
        QStringLiteral("frDBDataSet1"), sql(), PeriodChecks,
        {{QStringLiteral("pkezd"), m_fromEdit->text()}, {QStringLiteral("pveg"), m_toEdit->text()}});
    report.preview(this);
}
