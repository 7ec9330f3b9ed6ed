/*
 * Collects the plates, transport permit number and date for the disinfection certificate and
 * prints it on the Form13 layout. The constructor builds the controls; print() then copies the
 * fields into every language's label of that layout, sets the copy count and sends the layout
 * straight to the printer. The layout and the printing service must already exist. The date is
 * reset on each showing the program requests, while the no-date choice and the copy count stay
 * from one opening to the next.
 */
#include "DisinfectionCertificateWindow.h"

#include "DisinfectionCertificateLayout.h"
#include "core/Text.h"
#include "ui/Controls.h"
#include "ui/Icons.h"
#include "ui/LabeledEdit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

DisinfectionCertificateWindow::DisinfectionCertificateWindow(AppContext& ctx)
    : FormBase(ctx, QStringLiteral("Form14"))
{
    setFrame(Frame::OnTop);
    buildUi();
    // The "dátum nélkül" choice and the copies go on to the next certificate.
    carryBetweenOpenings({m_noDate, m_copies});
    on(m_printButton, &QPushButton::clicked, [this] { print(); });
}

void DisinfectionCertificateWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    addTitleBand(column);

    auto* group = Controls::groupBox(QStringLiteral("GroupBox1"), QStringLiteral(" Mosási igazolás "), this);
    auto* fields = new QWidget(group);
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);

    m_date = Controls::datePicker(QStringLiteral("DateTimePicker1"), fields);
    m_noDate = Controls::checkBox(QStringLiteral("CheckBox1"), QStringLiteral("dátum nélkül"), fields);
    m_truck = new LabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("Rendszám:"), fields);
    m_trailer = new LabeledEdit(QStringLiteral("LabeledEdit2"), QStringLiteral("Pót: "), fields);
    m_permit = new LabeledEdit(QStringLiteral("LabeledEdit3"), QStringLiteral("Engedély száma: "), fields);
    // All three vehicle fields take upper case and show bold, two points larger than the edit's
    // own font.
    for (LabeledEdit* e : {m_truck, m_trailer, m_permit}) {
        e->setUpperCase(true);
        QFont bold = e->edit()->font();
        bold.setBold(true);
        bold.setPointSize(bold.pointSize() + 2);
        e->edit()->setFont(bold);
    }
    auto* optional = new QLabel(QStringLiteral("* nem kötelező"), fields);
    m_copies = new QSpinBox(fields);
    m_copies->setObjectName(QStringLiteral("SpinEdit1"));
    m_copies->setRange(1, 99);
    m_copies->setValue(1);
    m_printButton = Controls::largeGlyphButton(QStringLiteral("BitBtn1"), QStringLiteral("Nyomtat"),
                                               Icons::Glyph::Print, QColor(0x1f, 0x7a, 0x5c), fields);

    // Row 0 holds the date and the no-date box, and row 1 the truck and trailer side by side. Rows
    // 2 and 3 span both columns. Row 4 pairs the copy count with the print button.
    grid->addWidget(Controls::captioned(QStringLiteral("Dátum:"), {m_date}, fields), 0, 0);
    grid->addWidget(m_noDate, 0, 1, Qt::AlignBottom);
    grid->addWidget(m_truck, 1, 0);
    grid->addWidget(m_trailer, 1, 1);
    grid->addWidget(m_permit, 2, 0, 1, 2);
    grid->addWidget(optional, 3, 0, 1, 2);
    grid->addWidget(Controls::captioned(QStringLiteral("Páldányszám:"), {m_copies}, fields), 4, 0);
    grid->addWidget(m_printButton, 4, 1, Qt::AlignBottom);
    group->layout()->addWidget(fields);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(group);
    column->addLayout(body, 1);
}

// A spontaneous show comes from the window system, for example restoring a minimised window, and
// keeps the date the user set; only a show requested by the program resets it.
void DisinfectionCertificateWindow::showEvent(QShowEvent* event)
{
    // A program left running past midnight offers today, not the day it started.
    if (!event->spontaneous())
        m_date->setDate(QDate::currentDate());
    FormBase::showEvent(event);
}

void DisinfectionCertificateWindow::print()
{
    // Throws AppError before any value is set if the Form13 layout or the printing service is
    // missing.
    auto& layout = layoutOf(context(), QStringLiteral("Form13"));
    // Truck and trailer become one string: ABC123 and XYZ456 give "ABC123 / XYZ456". With no
    // trailer, the text still ends in the separator.
    const QString plates = m_truck->text() + QStringLiteral(" / ") + m_trailer->text();
    for (const QString& name : DisinfectionCertificateLayout::plateLabels())
        layout.setValue(name, plates);
    for (const QString& name : DisinfectionCertificateLayout::permitLabels())
        layout.setValue(name, m_permit->text());
    // Sixteen blanks leave room to write the date by hand.
    layout.setValue(QStringLiteral("RLLabel41"),
                    m_noDate->isChecked() ? QString(16, QLatin1Char(' ')) : Text::shortDate(m_date->date()));

    // Declared before the count is set, so the count falls back to one even when printDirect
    // throws.
    OneCopyAfterwards reset;
    Printing::setCopies(m_copies->value());
    context().printing->printDirect(layout);
    // Only the vehicle fields are emptied; the date, the no-date choice and the copies stay for
    // the next certificate.
    for (LabeledEdit* e : {m_truck, m_trailer, m_permit})
        e->clear();
}
