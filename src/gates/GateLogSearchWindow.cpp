/*
 * Offers four fixed gate logs, each with a period field and its own "Keres" and "Nyomtat" buttons,
 * all sharing one result grid driven by a ListBrowser. A search stores the chosen log in
 * m_searched, and the browser's statement lambda reads it at load time, so the grid shows that log
 * filtered by its period prefix. Only the searched log's print button is shown. Printing fills the
 * report's "idoszak" field from a title shared by every window of the run.
 */
#include "GateLogSearchWindow.h"

#include "output/ListBrowser.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

struct GateLogSearchWindow::Log {
    QString caption;
    QString select; // without its order; the key `id` last, hidden
    // Report template handed to setReport when printing this log.
    QString templateName;
    QString title; // empty: the print leaves the title as it is
};

namespace {
const QString Order = QStringLiteral("datum DESC, erkezes DESC, id DESC");
// Data set name handed to setReport with every template.
const QString DataSetName = QStringLiteral("frDBDataSet1");

// One title for the whole run: a later window prints with the title of the last zone print.
QString& title()
{
    // A function-local static, so all windows share one value, which starts empty.
    static QString text;
    return text;
}
} // namespace

const QVector<GateLogSearchWindow::Log>& GateLogSearchWindow::logs()
{
    // The index of each entry selects the log, names its widgets and binds its buttons in the
    // constructor.
    static const QVector<Log> list = {
        {QStringLiteral(" Személyi bejáraton érkezés "),
         QStringLiteral("Select datum,nev,erkezes,tavozas,id FROM tszemelyek WHERE datum like :pdatum"),
         QStringLiteral("szemelykapu.lrf"), QString()},
        {QStringLiteral("Szennyes Övezet - Belföldi belépések "),
         QStringLiteral(
             "Select datum,helyseg,rendszam,erkezes,tavozas,id FROM szennyesbelfold WHERE datum like "
             ":pdatum"),
         QStringLiteral("szennyeskb.lrf"), QStringLiteral("Szennyes övezeti kapu belföldi forgalma")},
        {QStringLiteral(" Szennyes Övezet - Külföldi belépések"),
         QStringLiteral(
             "Select datum,helyseg,rendszam,erkezes,tavozas,id FROM szennyeskulfold WHERE datum like "
             ":pdatum"),
         QStringLiteral("szennyeskb.lrf"), QStringLiteral("Szennyes övezeti kapu külföldi forgalma")},
        {QStringLiteral("Tiszta Övezeti kapu - Hússzállítás forgalom"),
         QStringLiteral(
             "Select datum,ceg,rendszam,erkezes,tavozas,id FROM tisztaovezeti WHERE datum like :pdatum"),
         QStringLiteral("tisztaovezeti.lrf"), QStringLiteral("Tiszta övezeti kapu hús-szállító forgalma")},
    };
    return list;
}

QString GateLogSearchWindow::reportTitle()
{
    return title();
}

GateLogSearchWindow::GateLogSearchWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form29"))
{
    setFrame(Frame::OnTop);
    buildUi();
    resize(1000, 680);

    // Print buttons stay hidden until a search shows one.
    for (QPushButton* b : m_printButtons)
        Controls::setShown(b, false);
    // Nothing to save before a search.
    m_xlsButton->setEnabled(false);

    m_list = new ListBrowser(*this, *m_grid);
    // The lambda runs when the browser loads, so it reads m_searched and the period text as they
    // are then; for example, period "2023" on the second log binds :pdatum "2023%" against
    // szennyesbelfold.
    m_list->setStatement([this] {
        // The period is a prefix of the day's text, passed as typed.
        return ListQuery::paged(
                   logs()[m_searched].select,
                   {{QStringLiteral("pdatum"), m_periodEdits[m_searched]->text() + QLatin1Char('%')}}, Order)
            .hidingColumns({QStringLiteral("id")});
    });

    for (int i = 0; i < logs().size(); ++i) {
        // Each lambda captures its own copy of i.
        on(m_searchButtons[i], &QPushButton::clicked, [this, i] { search(i); });
        on(m_printButtons[i], &QPushButton::clicked, [this, i] { print(i); });
    }
    connect(m_xlsButton, &QPushButton::clicked, this, [this] { m_list->saveXls(); });
}

void GateLogSearchWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    addTitleBand(column);

    auto* groups = new QVBoxLayout;
    for (int i = 0; i < logs().size(); ++i) {
        auto* row = new QGridLayout;
        QGroupBox* group = Controls::groupBox(QString(), logs()[i].caption, this, row);
        auto* period =
            new LabeledEdit(QStringLiteral("LabeledEdit%1").arg(i + 1), QStringLiteral("Időszak: "), group,
                            LabeledEdit::CaptionPosition::Left);
        // Buttons are named in pairs: log i gets Button(2i+1) to search and Button(2i+2) to print,
        // so log 0 gets Button1 and Button2.
        auto* searchButton =
            Controls::button(QStringLiteral("Button%1").arg(2 * i + 1), QStringLiteral("Keres"), group);
        auto* printButton =
            Controls::button(QStringLiteral("Button%1").arg(2 * i + 2), QStringLiteral("Nyomtat"), group);
        printButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        row->addWidget(period, 0, 0, 1, 2);
        row->addWidget(searchButton, 1, 0);
        row->addWidget(printButton, 1, 1);
        // A hidden "Nyomtat" keeps its room, so the groups do not jump.
        QSizePolicy keep = printButton->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        printButton->setSizePolicy(keep);
        m_periodEdits << period;
        m_searchButtons << searchButton;
        m_printButtons << printButton;
        groups->addWidget(group);
    }
    m_xlsButton = Controls::glyphAboveButton(QStringLiteral("BitBtn2"), QStringLiteral("XLS mentés"),
                                             Icons::Glyph::Sheet, Icons::ActionBlue, this);
    groups->addStretch(1);
    groups->addWidget(m_xlsButton);

    m_grid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), this);

    // The side column keeps a minimum width of 330 while the grid takes the rest.
    auto* side = new QWidget(this);
    side->setLayout(groups);
    side->setMinimumWidth(330);
    groups->setContentsMargins(0, 0, 0, 0);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(side);
    body->addWidget(m_grid, 1);
    column->addLayout(body, 1);
}

void GateLogSearchWindow::search(int log)
{
    // Showing only the searched log's print button ties printing to what the grid holds; the other
    // logs' period fields are cleared.
    for (int i = 0; i < logs().size(); ++i) {
        Controls::setShown(m_printButtons[i], i == log);
        if (i != log)
            m_periodEdits[i]->clear();
    }
    m_searched = log;
    // XLS stays disabled during the load and is enabled only after load returns, so a load that
    // throws leaves it off.
    m_xlsButton->setEnabled(false);
    m_list->load();
    m_xlsButton->setEnabled(true);
}

void GateLogSearchWindow::print(int log)
{
    // The first log has an empty title, so printing it keeps the title of the last zone print, or
    // the empty start value.
    if (!logs()[log].title.isEmpty())
        title() = logs()[log].title;
    m_list->setReport(logs()[log].templateName, DataSetName, [](const QString& name) {
        // Only the "idoszak" field gets text; every other name returns empty.
        return name == QLatin1String("idoszak") ? title() : QString();
    });
    m_list->preview();
}
