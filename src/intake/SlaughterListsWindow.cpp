/*
 * Shows the Form18 window with four slaughter lists from vagas: one day, one month, one year, and
 * a year totalled per day. Each group's Keres button builds a statement that matches datum against
 * the period typed or picked in that group. It hands the statement to the ListBrowser, paged when
 * an order is set, and shows the period's head total. Each group's Nyomtat button stays hidden
 * until a search; it reruns that search and previews the template chosen by the group's option
 * box, with its variables taken from the fields. The XLS button saves whatever the grid last
 * loaded.
 */
#include "SlaughterListsWindow.h"

#include "ListWindowSupport.h"
#include "core/Text.h"
#include "output/ListBrowser.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Default total query; since search binds the period pattern to :pdatum, the same sum serves a
// day, a month or a year.
const QString DayTotal = QStringLiteral("Select SUM(db) as napivagas from vagas WHERE datum like :pdatum");
// Lists in recording order read the period's rows by date and sort them; walking the whole
// table in key order to find one month is what the server would otherwise choose.
const QString ByDate = QStringLiteral("FORCE INDEX (vagas_datum)");
} // namespace

SlaughterListsWindow::SlaughterListsWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form18"))
{
    setWindowTitle(QStringLiteral("Form18"));
    setFrame(Frame::OnTop);
    resize(1180, 760);
    buildUi();

    // Both year combos are editable, so the current year shows as their text even when it is not
    // one of the items.
    const QString thisYear = QString::number(QDate::currentDate().year());
    for (QComboBox* combo : {m_year, m_yearByDay}) {
        combo->addItems(ListWindows::yearItems());
        combo->setEditText(thisYear);
    }
    // The mask takes four digits, a dash and two digits, the yyyy-MM shape that the month search
    // puts before its %.
    m_month->setInputMask(QStringLiteral("0000-00;_"));
    m_month->clear();

    // Each pair ties one list to its search button; the loop also wires that list's print button
    // through printButton.
    const std::pair<QPushButton*, List> searches[] = {{m_daySearch, List::Day},
                                                      {m_monthSearch, List::Month},
                                                      {m_yearSearch, List::Year},
                                                      {m_yearByDaySearch, List::YearByDay}};
    for (const auto& [button, list] : searches) {
        // Copied to a plain local because a structured binding cannot be captured by a lambda
        // before C++20.
        const List which = list;
        on(button, &QPushButton::clicked, [this, which] { search(which); });
        on(printButton(which), &QPushButton::clicked, [this, which] { print(which); });
    }
    // Saving does not search again, so the file holds the list loaded last.
    connect(m_saveButton, &QPushButton::clicked, this, [this] { m_list->saveXls(); });
}

void SlaughterListsWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    addTitleBand(column);

    auto* lists = Controls::groupBox(QStringLiteral("GroupBox1"), QStringLiteral(" Listák: "), this);
    auto* row = new QHBoxLayout;
    static_cast<QVBoxLayout*>(lists->layout())->addLayout(row);

    auto* dayGroup = Controls::groupBox(QStringLiteral("GroupBox2"), QStringLiteral(" Napi vágás "), lists);
    m_day = Controls::datePicker(QStringLiteral("DateTimePicker1"), dayGroup);
    m_veterinary = Controls::checkBox(QStringLiteral("CheckBox1"), QStringLiteral("Orvosi ellenőrzésre"), dayGroup);
    m_daySearch = Controls::button(QStringLiteral("BitBtn1"), QStringLiteral("Keres"), dayGroup);
    m_dayPrint = Controls::button(QStringLiteral("BitBtn4"), QStringLiteral("Nyomtat"), dayGroup);

    auto* monthGroup = Controls::groupBox(QStringLiteral("GroupBox3"), QStringLiteral("Havi vágás "), lists);
    m_month = Controls::lineEdit(QStringLiteral("MaskEdit1"), monthGroup);
    m_month->setStyleSheet(QStringLiteral("font-size:16px;"));
    m_monthPerDay = Controls::checkBox(QStringLiteral("CheckBox2"), QStringLiteral("Napi összesítésben"), monthGroup);
    m_monthSearch = Controls::button(QStringLiteral("BitBtn2"), QStringLiteral("Keres"), monthGroup);
    m_monthPrint = Controls::button(QStringLiteral("BitBtn5"), QStringLiteral("Nyomtat"), monthGroup);

    auto* yearGroup = Controls::groupBox(QStringLiteral("GroupBox4"), QStringLiteral("Éves vágás "), lists);
    m_year = Controls::comboBox(QStringLiteral("ComboBox1"), yearGroup, /*editable*/ true);
    m_yearPerMonth = Controls::checkBox(QStringLiteral("CheckBox3"), QStringLiteral("Havi összesítésben"), yearGroup);
    m_yearSearch = Controls::button(QStringLiteral("BitBtn3"), QStringLiteral("Keres"), yearGroup);
    m_yearPrint = Controls::button(QStringLiteral("BitBtn6"), QStringLiteral("Nyomtat"), yearGroup);

    auto* yearByDayGroup =
        Controls::groupBox(QStringLiteral("GroupBox6"), QStringLiteral("Éves vágás napi összesítésben "), lists);
    m_yearByDay = Controls::comboBox(QStringLiteral("ComboBox2"), yearByDayGroup, /*editable*/ true);
    m_yearByDaySearch = Controls::button(QStringLiteral("Button1"), QStringLiteral("Keres"), yearByDayGroup);
    m_yearByDayPrint = Controls::button(QStringLiteral("Button2"), QStringLiteral("Nyomtat"), yearByDayGroup);

    // Stacks the period field, then the option box or, for the year-by-day group that has none, a
    // stretch, then the two buttons.
    const auto fill = [](QGroupBox* group, QWidget* field, QWidget* option, QPushButton* search, QPushButton* print) {
        auto* layout = static_cast<QVBoxLayout*>(group->layout());
        layout->addWidget(field);
        if (option)
            layout->addWidget(option);
        else
            layout->addStretch(1);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(search);
        buttons->addWidget(print);
        // Print stays hidden until that group's search has run.
        Controls::setShown(print, false);
        layout->addLayout(buttons);
    };
    fill(dayGroup, m_day, m_veterinary, m_daySearch, m_dayPrint);
    fill(monthGroup, m_month, m_monthPerDay, m_monthSearch, m_monthPrint);
    fill(yearGroup, m_year, m_yearPerMonth, m_yearSearch, m_yearPrint);
    fill(yearByDayGroup, m_yearByDay, nullptr, m_yearByDaySearch, m_yearByDayPrint);
    // Equal stretch gives the four groups the same width.
    for (QGroupBox* group : {dayGroup, monthGroup, yearGroup, yearByDayGroup})
        row->addWidget(group, 1);

    auto* totalGroup = Controls::groupBox(QStringLiteral("GroupBox5"), QStringLiteral(" Összesen:"), this);
    m_total = Controls::label(QStringLiteral("Label1"), QString(), totalGroup);
    m_total->setStyleSheet(QStringLiteral("color:red; font-weight:bold; font-size:27px;"));
    m_total->setAlignment(Qt::AlignCenter);
    // Hidden until the first search fills it.
    m_total->setHidden(true);
    totalGroup->layout()->addWidget(m_total);
    totalGroup->setMinimumWidth(170);
    m_saveButton = Controls::glyphAboveButton(QStringLiteral("SpeedButton1"), QStringLiteral("XLS mentés"),
                                              Icons::Glyph::Sheet, Icons::ActionBlue, this);
    m_saveButton->setFlat(true);
    m_saveButton->setMinimumWidth(110);

    auto* side = new QVBoxLayout;
    side->addWidget(totalGroup);
    side->addWidget(m_saveButton);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(lists, 1);
    top->addLayout(side);

    m_grid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), this);
    // m_list drives the grid: search sets its statement, print sets its report and the save button
    // calls its XLS export.
    m_list = new ListBrowser(*this, *m_grid);
    m_list->setXlsOptions({/*appendXls*/ false, /*namesFile*/ true});

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addLayout(top);
    body->addWidget(m_grid, 1);
    column->addLayout(body, 1);
}

void SlaughterListsWindow::onClosed()
{
    // Closing empties the grid; rows come back only through a new search.
    m_grid->clear();
}

QPushButton* SlaughterListsWindow::printButton(List list) const
{
    switch (list) {
    case List::Day: return m_dayPrint;
    case List::Month: return m_monthPrint;
    case List::Year: return m_yearPrint;
    case List::YearByDay: return m_yearByDayPrint;
    }
    return nullptr;
}

void SlaughterListsWindow::search(List list)
{
    // Only a search from a group makes that group's print button visible.
    Controls::setShown(printButton(list), true);
    QString period;
    QString select;
    QString order;
    // Every list except the per-month year list sums with DayTotal.
    QString total = DayTotal;
    QString totalColumn = QStringLiteral("napivagas");
    switch (list) {
    case List::Day:
        period = Text::dateToSql(m_day->date());
        select = QStringLiteral(
            "Select bdatum,kod,sorsz_intra,tenyeszet,cim,db,szallas,sorszam,bervagas,ID from vagas ") +
                 ByDate + QStringLiteral(" WHERE datum like :pdatum");
        // A non-empty order makes the list paged on it; here ID alone gives recording order, with
        // ByDate steering the server to the date index.
        order = QStringLiteral("ID ASC");
        break;
    case List::Month:
        // The month goes in as typed, so yyyy-MM becomes the pattern yyyy-MM%.
        period = m_month->text();
        if (m_monthPerDay->isChecked())
            // Days in the order of their first recorded batch.
            select = QStringLiteral("Select datum,SUM(db) from vagas WHERE datum like :pdatum GROUP By datum "
                                    "ORDER BY MIN(ID) ASC");
        else {
            select = QStringLiteral(
                "Select datum,kod,sorsz_intra,tenyeszet,cim,db,ID from vagas ") + ByDate +
                     QStringLiteral(" WHERE datum like :pdatum");
            order = QStringLiteral("ID ASC");
        }
        break;
    case List::Year:
        period = m_year->currentText();
        if (m_yearPerMonth->isChecked()) {
            // substr(datum, 6, 2) takes the two month digits after yyyy-; the cast makes the
            // months group and sort as numbers.
            select = QStringLiteral("Select CAST(substr(datum, 6, 2) as signed) as honap, SUM(db) from vagas WHERE "
                                    "datum like :pdatum GROUP BY honap ORDER BY honap");
            // The same sum as DayTotal, under another column alias.
            total = QStringLiteral("Select SUM(db) as napivagass from vagas WHERE datum like :pdatum");
            totalColumn = QStringLiteral("napivagass");
        } else {
            select = QStringLiteral("Select datum,bdatum,kod,sorsz_intra,tenyeszet,cim,db,szallas,ID from vagas "
                                    "WHERE datum like :pdatum");
            // The itemised year list gets no index hint and pages on date, then ID.
            order = QStringLiteral("datum ASC, ID ASC");
        }
        break;
    case List::YearByDay:
        period = m_yearByDay->currentText();
        // Grouped lists leave order empty, so they load whole rather than paged.
        select = QStringLiteral(
            "Select datum,SUM(db) from vagas WHERE datum like :pdatum GROUP By datum ORDER BY datum ASC");
        break;
    }
    // The trailing % turns each period into a prefix match on datum.
    const SqlParams params = {{QStringLiteral("pdatum"), period + QLatin1Char('%')}};
    // Everything is captured by value, so later edits to the period fields do not change the list
    // already set.
    m_list->setStatement([select, params, order] {
        // The key is read for paging only.
        return (order.isEmpty() ? ListQuery::whole(select, params) : ListQuery::paged(select, params, order))
            .hidingColumns({QStringLiteral("ID")});
    });
    m_list->load();
    // The total is a separate scalar query on the same pattern, so it covers the whole period even
    // when the grid pages.
    m_total->setText(SqlQuery::scalar(sql(), total, params, totalColumn));
    m_total->setVisible(true);
}

QString SlaughterListsWindow::templateName(List list) const
{
    switch (list) {
    case List::Day:
        // The template follows the option box as it is ticked at print time.
        return m_veterinary->isChecked() ? QStringLiteral("orvosinapivagas.lrf") : QStringLiteral("napivagas.lrf");
    case List::Month:
        return m_monthPerDay->isChecked() ? QStringLiteral("haviosszvagas.lrf")
                                          : QStringLiteral("havitetelesvagas.lrf");
    case List::Year:
        return m_yearPerMonth->isChecked() ? QStringLiteral("evesosszvagas.lrf") : QStringLiteral("evesteteles.lrf");
    case List::YearByDay:
        return QStringLiteral("evesnaponta.lrf");
    }
    return {};
}

void SlaughterListsWindow::print(List list)
{
    // The print runs its own list's search first, so rows, total, template and period agree.
    search(list);
    // Report variables are looked up through variable() by name.
    m_list->setReport(templateName(list), QStringLiteral("frDBDataSet1"),
                      [this](const QString& name) { return variable(name); });
    m_list->preview();
    // Print is hidden again once the preview returns.
    Controls::setShown(printButton(list), false);
}

QString SlaughterListsWindow::variable(const QString& name) const
{
    // Gives the label's text, which is the total of the search that print has just run.
    if (name == QLatin1String("osszesen"))
        return m_total->text();
    // Both names give the day picker's date, whichever list is printed.
    if (name == QLatin1String("datum") || name == QLatin1String("vdatum"))
        return Text::shortDate(m_day->date());
    if (name == QLatin1String("honap"))
        return m_month->text();
    if (name == QLatin1String("ev"))
        return m_year->currentText();
    if (name == QLatin1String("evnap"))
        return m_yearByDay->currentText();
    // Unknown names give an empty string.
    return {};
}
