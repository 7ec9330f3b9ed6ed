/*
 * Builds a fixed-size order worksheet with a delivery date and a shop name at the top, three
 * tabbed pages of quantity and weight edits, and a grid of orders on the right. The line tables in
 * the anonymous namespace drive page building. The constructor then finds the created edits by
 * their object names and wires weight estimates to them, so buildUi() must run first. Quantities
 * of the first three cuts and the liver's quantity or unit update their weight fields at once.
 * Clicking the order grid swaps the save button for the modify button, and the modify button swaps
 * them back.
 */
#include "OrderSheetWindow.h"

#include "core/Text.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/Icons.h"
#include "ui/LabeledEdit.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Feeds the shop combo box with every shop name in alphabetical order.
const QString Shops = QStringLiteral("SELECT boltnev FROM bolt ORDER BY boltnev ASC");

// A line of half carcasses and cuts: quantity, weight, extras field with its "+fej",
// "+kabát", "+nyesi" boxes (none for the first three), note.
struct CutLine {
    // The numbers are object-name suffixes: quantity 7 names the edit Edit7, box number 2 names
    // CheckBox2 and note number 4 names LabeledEdit4. An extras value of 0 means the line has no
    // extras field and no boxes.
    const char* item;
    int quantity;
    int weight;
    int extras;
    int boxes[3];
    int note;
};

// Ten lines, laid out in this order. Only comb-császár has extras field 9, and its three boxes
// edit Edit9.
const CutLine Cuts[] = {
    {"fél", 1, 2, 0, {0, 0, 0}, 1},
    {"bőrös", 3, 4, 0, {0, 0, 0}, 2},
    {"kisbőrös", 5, 6, 0, {0, 0, 0}, 3},
    {"comb-császár", 7, 8, 9, {2, 1, 3}, 4},
    {"kar-császár", 12, 11, 10, {6, 5, 4}, 5},
    {"császáros", 13, 14, 15, {7, 8, 9}, 6},
    {"combos", 16, 17, 18, {10, 11, 12}, 7},
    {"karajos", 19, 20, 21, {13, 14, 15}, 8},
    {"kar-comb", 22, 23, 24, {16, 17, 18}, 9},
    {"francia", 25, 26, 27, {19, 20, 21}, 10},
};
// The cuts whose weight follows their quantity: kilograms per piece.
const struct WeighedCut {
    // Each entry links the Edit suffix of a quantity to the suffix of its weight. For the first
    // entry, quantity 2 gives 2 × 30 = 60 in Edit2.
    int quantity;
    int weight;
    int factor;
} WeighedCuts[] = {{1, 2, 30}, {3, 4, 40}, {5, 6, 30}};

// Captions of the three boxes, matched by position to each CutLine's boxes array.
const char* const Extras[3] = {"+fej", "+kabát", "+nyesi"};

// Offal and by-product lines: item, quantity edit, unit list, weight edit.
const char* const Offal[][4] = {
    {"máj", "Edit28", "ComboBox1", "Edit29"},   {"szív", "Edit30", "ComboBox2", "Edit31"},
    {"nyelv", "Edit32", "ComboBox3", "Edit33"}, {"vese", "Edit34", "ComboBox4", "Edit35"},
    {"tüdő", "Edit36", "ComboBox5", "Edit37"},  {"lép", "Edit38", "ComboBox6", "Edit39"},
    {"velő", "Edit40", "ComboBox7", "Edit41"},  {"háj", "Edit42", "ComboBox8", "Edit43"},
    {"VSB", "Edit44", "ComboBox9", "Edit45"},
};
const char* const Others[][4] = {
    {"kabát", "Edit46", "ComboBox10", "Edit47"},   {"nyesi", "Edit48", "ComboBox11", "Edit49"},
    {"fej", "Edit50", "ComboBox12", "Edit51"},     {"MT", "Edit52", "ComboBox13", "Edit53"},
    {"bélháló", "Edit54", "ComboBox14", "Edit55"}, {"kutya", "Edit56", "ComboBox15", "Edit57"},
    {"fül", "Edit58", "ComboBox16", "Edit59"},     {"jardos bél", "Edit60", "ComboBox17", "Edit61"},
};
// Index of velő in Offal; its unit list starts on kg instead of db.
constexpr int VeloLine = 6;

// Kilograms per unit of liver.
int liverFactor(const QString& unit)
{
    // For example, 3 with unit r. gives 45 kg and 3 with l. gives 60 kg. db and any other text
    // count 2 kg per unit.
    if (unit == QLatin1String("kg"))
        return 1;
    if (unit == QLatin1String("r."))
        return 15;
    if (unit == QLatin1String("l."))
        return 20;
    return 2;
}

// Quantity and weight edits start at 0, right-aligned and at most 70 pixels wide.
QLineEdit* numberEdit(const QString& name, QWidget* parent)
{
    QLineEdit* edit = Controls::lineEdit(name, parent);
    edit->setText(QStringLiteral("0"));
    edit->setMaximumWidth(70);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// Turns a table number into the object name the constructor looks up again, e.g. 7 into Edit7.
QString editName(int n)
{
    return QStringLiteral("Edit%1").arg(n);
}

} // namespace

OrderSheetWindow::OrderSheetWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form39"))
{
    setFrame(Frame::OnTop);
    setWindowTitle(QStringLiteral("Rendelések"));
    buildUi();

    // Orders are taken for the next day by default.
    m_date->setDate(QDate::currentDate().addDays(1));

    // findChild searches all descendants, so the object names given in buildCutsPage must match
    // these numbers.
    for (const WeighedCut& cut : WeighedCuts) {
        auto* quantity = findChild<QLineEdit*>(editName(cut.quantity));
        auto* weight = findChild<QLineEdit*>(editName(cut.weight));
        const int factor = cut.factor;
        on(quantity, &QLineEdit::textChanged,
           [this, quantity, weight, factor] { cutWeight(quantity, weight, factor); });
    }
    // The liver pointers used here are set while buildUnitPage builds the Offal page.
    on(m_liverQuantity, &QLineEdit::textChanged, [this] { liverWeight(); });
    on(m_liverUnit, &QComboBox::currentTextChanged, [this] { liverWeight(); });
    // Only the comb-császár boxes feed an extras field.
    for (QCheckBox* box : m_combBoxes)
        on(box, &QCheckBox::toggled, [this, box] { extraToggled(box); });
    // A click on any cell of any order switches to modify mode.
    connect(m_orders, &DataGrid::cellClicked, this, [this] { guard([this] { orderClicked(); }); });
    on(m_modifyButton, &QPushButton::clicked, [this] { modifyClicked(); });
    on(m_newShopButton, &QPushButton::clicked, [this] { openShops(); });

    // Loads the shop names once at construction; the registry calls reloadShops() again after
    // changes.
    guard([this] { reloadShops(); });
}

void OrderSheetWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetFixedSize); // not resizable

    auto* heading =
        Controls::groupBox(QStringLiteral("GroupBox1"), QStringLiteral("Dátum és megrendelő"), this);
    auto* headingRow = new QWidget(heading);
    auto* headingLayout = new QHBoxLayout(headingRow);
    headingLayout->setContentsMargins(0, 0, 0, 0);
    m_date = Controls::datePicker(QStringLiteral("DateTimePicker1"), headingRow);
    m_shop = Controls::comboBox(QStringLiteral("DBLookupComboBox1"), headingRow, true);
    m_shop->setMinimumWidth(260);
    // Typing completes inline from the loaded shop names, ignoring case.
    m_shop->completer()->setCompletionMode(QCompleter::InlineCompletion);
    m_shop->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    m_newShopButton = Controls::glyphButton(QStringLiteral("BitBtn1"), QStringLiteral("Új"),
                                            Icons::Glyph::Box, Icons::ActionBlue, headingRow);
    headingLayout->addWidget(Controls::captioned(QStringLiteral("Rendelés dátuma: "), {m_date}, headingRow));
    headingLayout->addWidget(
        Controls::captioned(QStringLiteral("Bolt neve:"), {m_shop, m_newShopButton}, headingRow));
    headingLayout->addStretch(1);
    heading->layout()->addWidget(headingRow);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: 30px; min-width: 100px; }"));
    pages->addTab(buildCutsPage(), QStringLiteral("Félsertések"));
    // On the offal page velő starts on kg. The others page has no kg line, because -1 matches no
    // index.
    pages->addTab(buildUnitPage(Offal, int(std::size(Offal)), VeloLine), QStringLiteral("Belsőségek"));
    pages->addTab(buildUnitPage(Others, int(std::size(Others)), -1), QStringLiteral("Egyebek"));

    m_saveButton = Controls::glyphButton(QStringLiteral("BitBtn2"), QStringLiteral("Rendelés rögzítése"),
                                         Icons::Glyph::Form, Icons::ActionBlue, this);
    m_saveButton->setLayoutDirection(Qt::RightToLeft); // picture on the right
    m_saveButton->setMinimumHeight(36);
    m_modifyButton = Controls::button(QStringLiteral("BitBtn3"), QStringLiteral("Rendelés módosítása"), this);
    m_modifyButton->setMinimumHeight(36);
    Controls::setShown(m_modifyButton, false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_modifyButton);
    buttons->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addWidget(heading);
    left->addWidget(pages, 1);
    left->addLayout(buttons);

    m_orders = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), this);
    m_orders->setMinimumSize(300, 480);
    auto* ids = new QGridLayout;
    ids->addWidget(new QLabel(QStringLiteral("ID:"), this), 0, 0);
    ids->addWidget(Controls::label(QStringLiteral("Label2"), QStringLiteral("0"), this), 0, 1);
    ids->addWidget(new QLabel(QStringLiteral("Megrendelő:"), this), 1, 0);
    ids->addWidget(Controls::label(QStringLiteral("Label4"), QStringLiteral("0"), this), 1, 1);
    ids->setColumnStretch(1, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(m_orders, 1);
    right->addLayout(ids);

    auto* body = new QHBoxLayout;
    // The worksheet takes three parts of the width and the order grid one.
    body->addLayout(left, 3);
    body->addLayout(right, 1);
    column->addLayout(body, 1);
}

QWidget* OrderSheetWindow::buildCutsPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(2);
    int row = 0;
    // Each cut uses two grid rows. The upper row holds its extras boxes, and the lower one its
    // quantity, name, weight, extras field and note, so row grows by 2.
    for (const CutLine& line : Cuts) {
        grid->addWidget(numberEdit(editName(line.quantity), page), row + 1, 0);
        grid->addWidget(new QLabel(QString::fromUtf8(line.item), page), row + 1, 1);
        grid->addWidget(numberEdit(editName(line.weight), page), row + 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("kg."), page), row + 1, 3);
        if (line.extras) {
            auto* boxes = new QWidget(page);
            auto* boxRow = new QHBoxLayout(boxes);
            boxRow->setContentsMargins(0, 0, 0, 0);
            for (int i = 0; i < 3; ++i) {
                QCheckBox* box = Controls::checkBox(QStringLiteral("CheckBox%1").arg(line.boxes[i]),
                                                    QString::fromUtf8(Extras[i]), boxes);
                boxRow->addWidget(box);
                // Only the line whose extras field is 9 has its boxes collected for extraToggled.
                if (line.extras == 9)
                    m_combBoxes << box;
            }
            grid->addWidget(boxes, row, 4);
            QLineEdit* extras = Controls::lineEdit(editName(line.extras), page);
            grid->addWidget(extras, row + 1, 4);
            if (line.extras == 9)
                m_combExtras = extras;
        }
        auto* note = new LabeledEdit(QStringLiteral("LabeledEdit%1").arg(line.note),
                                     QStringLiteral("megjegyzés"), page, LabeledEdit::CaptionPosition::Left);
        note->edit()->setMinimumWidth(220);
        grid->addWidget(note, row + 1, 5);
        row += 2;
    }
    grid->setColumnStretch(5, 1);
    // An empty stretching row below the last line keeps the lines packed at the top.
    grid->setRowStretch(row + 1, 1);
    return page;
}

QWidget* OrderSheetWindow::buildUnitPage(const char* const lines[][4], int count, int kgLine)
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    for (int i = 0; i < count; ++i) {
        QLineEdit* quantity = numberEdit(QLatin1String(lines[i][1]), page);
        QComboBox* unit = Controls::comboBox(QLatin1String(lines[i][2]), page);
        unit->addItems(
            {QStringLiteral("db"), QStringLiteral("kg"), QStringLiteral("r."), QStringLiteral("l.")});
        // Units offered are db, kg, r. and l. Index 1 selects kg for kgLine, and index 0 selects
        // db for every other line.
        unit->setCurrentIndex(i == kgLine ? 1 : 0);
        QLineEdit* weight = numberEdit(QLatin1String(lines[i][3]), page);
        grid->addWidget(quantity, i, 0);
        grid->addWidget(unit, i, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(lines[i][0]), page), i, 2);
        grid->addWidget(weight, i, 3);
        grid->addWidget(new QLabel(QStringLiteral("kg."), page), i, 4);
        // The liver line is recognised by the name of its quantity edit, so the liver pointers
        // stay null until a page built from Offal exists.
        if (QLatin1String(lines[i][1]) == QLatin1String("Edit28")) {
            m_liverQuantity = quantity;
            m_liverUnit = unit;
            m_liverWeight = weight;
        }
    }
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(count, 1);
    return page;
}

void OrderSheetWindow::reloadShops()
{
    // The typed text is saved first because clear() empties the edit text as well.
    const QString typed = m_shop->currentText();
    QStringList names;
    SqlQuery q(sql());
    q.exec(Shops);
    while (q.next())
        names << q.value(QStringLiteral("boltnev"));
    m_shop->clear();
    m_shop->addItems(names);
    // No item is selected after reloading, and then the saved text is put back. A shop name that
    // was typed but is not yet in the list therefore survives.
    m_shop->setCurrentIndex(-1);
    m_shop->setEditText(typed);
}

void OrderSheetWindow::cutWeight(QLineEdit* quantity, QLineEdit* weight, int factor)
{
    // An emptied quantity becomes 0, which comes back here.
    if (quantity->text().isEmpty()) {
        quantity->setText(QStringLiteral("0"));
        return;
    }
    // For example, quantity 3 on the second line, with factor 40, gives 120.
    weight->setText(QString::number(Text::toInt(quantity->text()) * factor));
}

void OrderSheetWindow::liverWeight()
{
    // Same reset as in cutWeight: the 0 comes back through textChanged and gives a weight of 0.
    if (m_liverQuantity->text().isEmpty()) {
        m_liverQuantity->setText(QStringLiteral("0"));
        return;
    }
    m_liverWeight->setText(
        QString::number(Text::toInt(m_liverQuantity->text()) * liverFactor(m_liverUnit->currentText())));
}

void OrderSheetWindow::extraToggled(QCheckBox* box)
{
    QString text = m_combExtras->text();
    // Checking appends the caption, so +fej then +kabát gives "+fej+kabát". Unchecking +fej
    // removes every occurrence of it, ignoring case, and leaves "+kabát" along with any text typed
    // by hand.
    if (box->isChecked())
        text += box->text();
    else
        text.remove(box->text(), Qt::CaseInsensitive);
    m_combExtras->setText(text);
}

void OrderSheetWindow::orderClicked()
{
    // Save is disabled while the modify button is shown, so only one of the two actions is
    // offered.
    Controls::setShown(m_modifyButton, true);
    m_saveButton->setEnabled(false);
}

void OrderSheetWindow::modifyClicked()
{
    Controls::setShown(m_modifyButton, false);
    m_saveButton->setEnabled(true);
}

void OrderSheetWindow::openShops()
{
    // Modal over this sheet, which is itself modal over the main window.
    FormBase* shops = context().windows->create(QStringLiteral("Form40"));
    if (!shops)
        return;
    // A new registry window is made on every click and deleted when it closes.
    shops->setAttribute(Qt::WA_DeleteOnClose);
    // Reparenting with the Dialog flag keeps it a separate window above this sheet, not a child
    // widget inside it.
    shops->setParent(this, shops->windowFlags() | Qt::Dialog);
    shops->setWindowModality(Qt::WindowModal);
    shops->exec();
}
