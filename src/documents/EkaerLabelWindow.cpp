/*
 * Prints one EKÁER number on the Form9 layout at a place on the page given by top and left
 * coordinates. print() reads both coordinates, then fills and moves the single value label. It
 * prints the chosen number of copies directly or through the printer dialog and puts the
 * coordinates back to the layout's defaults. reset() clears the number and returns the copies and
 * coordinates to their starting values. Closing the window sets the process-wide copy count to
 * one.
 */
#include "EkaerLabelWindow.h"

#include "EkaerLabelLayout.h"
#include "TextLinesLayout.h"
#include "core/Text.h"
#include "ui/Controls.h"
#include "ui/Icons.h"
#include "ui/LabeledEdit.h"
#include "ui/TitleBand.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

EkaerLabelWindow::EkaerLabelWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form8"))
{
    setFrame(Frame::OnTop);
    setWindowTitle(QStringLiteral("Form8"));
    buildUi();
    on(m_printButton, &QPushButton::clicked, [this] { print(); });
    on(m_resetButton, &QPushButton::clicked, [this] { reset(); });
}

void EkaerLabelWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    addTitleBand(column)->setText(QStringLiteral("BGRAPanel1"));

    m_number = new LabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("EKÁER SZÁM: "), this);
    m_number->setUpperCase(true);
    QFont bold = m_number->edit()->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    // The number is entered in upper case and shown four points larger than the edit's own font.
    m_number->edit()->setFont(bold);
    m_resetButton = Controls::button(QStringLiteral("BitBtn2"), QString(), this);
    m_resetButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_resetButton->setToolTip(QStringLiteral("Alaphelyzet"));
    m_copies = new QSpinBox(this);
    m_copies->setObjectName(QStringLiteral("SpinEdit1"));
    m_copies->setRange(1, 99);
    m_copies->setValue(1);
    m_printButton = Controls::largeGlyphButton(QStringLiteral("BitBtn1"), QStringLiteral("Nyomtat"),
                                               Icons::Glyph::Print, Icons::ActionBlue, this);
    m_chooser = Controls::checkBox(QStringLiteral("CheckBox1"), QStringLiteral("Nyomtatóválasztó"), this);

    auto* coordinates =
        Controls::groupBox(QStringLiteral("GroupBox1"), QStringLiteral("Koordináták: "), this);
    auto* place = new QWidget(coordinates);
    auto* placeRow = new QHBoxLayout(place);
    placeRow->setContentsMargins(0, 0, 0, 0);
    m_top = new LabeledEdit(QStringLiteral("LabeledEdit2"), QStringLiteral("Top: "), place,
                            LabeledEdit::CaptionPosition::Left);
    m_left = new LabeledEdit(QStringLiteral("LabeledEdit3"), QStringLiteral("Left: "), place,
                             LabeledEdit::CaptionPosition::Left);
    placeRow->addWidget(m_top);
    placeRow->addWidget(m_left);
    coordinates->layout()->addWidget(place);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(8, 0, 8, 0);
    grid->addWidget(m_number, 0, 0, 1, 2);
    grid->addWidget(m_resetButton, 0, 2, Qt::AlignBottom);
    grid->addWidget(Controls::captioned(QStringLiteral("Másolatok száma:"), {m_copies}, this), 1, 0);
    grid->addWidget(m_printButton, 1, 1, 1, 2, Qt::AlignBottom);
    grid->addWidget(m_chooser, 2, 0, 1, 3);
    grid->addWidget(coordinates, 3, 0, 1, 3);
    column->addLayout(grid, 1);
    // The coordinate edits start at the layout's own defaults, 980 from the top and 150 from the
    // left.
    m_top->setText(QString::number(EkaerLabelLayout::DefaultTop));
    m_left->setText(QString::number(EkaerLabelLayout::DefaultLeft));
}

void EkaerLabelWindow::print()
{
    // Throws AppError, before any field is read, when the Form9 layout or printing is not
    // available.
    auto& layout = layoutOf(context(), QStringLiteral("Form9"));
    // Both coordinates are checked before anything changes.
    const int top = Text::toInt(m_top->text());
    const int left = Text::toInt(m_left->text());
    // Spaces around the number are dropped before it goes on the page.
    layout.setValue(QStringLiteral("RLLabel1"), m_number->text().trimmed());
    // QPointF takes x first, so left goes before top.
    layout.moveValue(QStringLiteral("RLLabel1"), QPointF(left, top));
    // Returns the copy count to one when print() leaves, whether printing succeeded or threw.
    OneCopyAfterwards reset;
    Printing::setCopies(m_copies->value());
    if (m_chooser->isChecked())
        context().printing->printWithDialog(layout, this);
    else
        context().printing->printDirect(layout);
    // Only the coordinates return to their defaults after a print; the number and the copy count
    // stay for another run.
    m_top->setText(QString::number(EkaerLabelLayout::DefaultTop));
    m_left->setText(QString::number(EkaerLabelLayout::DefaultLeft));
}

void EkaerLabelWindow::reset()
{
    m_number->clear();
    m_copies->setValue(1);
    m_top->setText(QString::number(EkaerLabelLayout::DefaultTop));
    m_left->setText(QString::number(EkaerLabelLayout::DefaultLeft));
}

void EkaerLabelWindow::onClosed()
{
    // Leaves the shared copy count at one whenever this window closes, whatever the spin box
    // shows.
    Printing::setCopies(1);
}
