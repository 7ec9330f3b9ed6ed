#include "Controls.h"

#include "DataGrid.h"
#include "UpperCaseValidator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Controls {

QCheckBox* checkBox(const QString& name, const QString& caption, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QPushButton* iconButton(const char* name, const QString& text, QStyle::StandardPixmap icon, QWidget* parent)
{
    auto* b = new QPushButton(parent->style()->standardIcon(icon), text, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumHeight(30);
    return b;
}

QPushButton* glyphButton(const QString& name, const QString& caption, Icons::Glyph glyph, const QColor& color,
                         QWidget* parent)
{
    QPushButton* b = button(name, caption, parent);
    b->setIcon(Icons::ribbon(glyph, color));
    return b;
}

QPushButton* largeGlyphButton(const QString& name, const QString& caption, Icons::Glyph glyph,
                              const QColor& color, QWidget* parent)
{
    QPushButton* b = glyphButton(name, caption, glyph, color, parent);
    b->setIconSize(QSize(24, 24));
    b->setMinimumHeight(40);
    return b;
}

QLabel* label(const QString& name, const QString& caption, QWidget* parent)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

QLineEdit* lineEdit(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QLineEdit* readOnlyEdit(const QString& name, QWidget* parent)
{
    QLineEdit* e = lineEdit(name, parent);
    e->setReadOnly(true);
    return e;
}

QComboBox* comboBox(const QString& name, QWidget* parent, bool editable, bool upperCase)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(editable);
    if (editable) {
        combo->setInsertPolicy(QComboBox::NoInsert);
        if (upperCase)
            combo->lineEdit()->setValidator(new UpperCaseValidator(combo));
    }
    return combo;
}

QDateEdit* datePicker(const QString& name, QWidget* parent)
{
    auto* picker = new QDateEdit(QDate::currentDate(), parent);
    picker->setObjectName(name);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    return picker;
}

QGroupBox* groupBox(const QString& name, const QString& title, QWidget* parent, QLayout* layout)
{
    auto* group = new QGroupBox(title, parent);
    if (!name.isEmpty())
        group->setObjectName(name);
    group->setLayout(layout ? layout : new QVBoxLayout);
    return group;
}

QWidget* captioned(const QString& caption, std::initializer_list<QWidget*> controls, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(new QLabel(caption, box));
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    for (QWidget* control : controls) {
        control->setParent(box);
        row->addWidget(control, 1);
    }
    column->addLayout(row);
    return box;
}

QGroupBox* gridGroup(const QString& title, DataGrid* grid, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(6, 6, 6, 6);
    grid->setParent(group);
    layout->addWidget(grid);
    return group;
}

} // namespace Controls

RadioGroup::RadioGroup(const QString& name, const QString& title, const QStringList& items, QWidget* parent,
                       int columns)
    : QGroupBox(title, parent), m_group(new QButtonGroup(this))
{
    setObjectName(name);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 4);
    const int perColumn = (int(items.size()) + columns - 1) / qMax(1, columns);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        m_group->addButton(button, i);
        grid->addWidget(button, perColumn ? i % perColumn : i, perColumn ? i / perColumn : 0);
    }
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            Q_EMIT selectionChanged(id);
    });
}

QSize RadioGroup::minimumSizeHint() const
{
    // The theme's bold title is not counted in a group box's width; items shorter than
    // the title would let the layout cut it.
    QFont titleFont = font();
    titleFont.setBold(true);
    QSize size = QGroupBox::minimumSizeHint();
    size.setWidth(qMax(size.width(), QFontMetrics(titleFont).horizontalAdvance(title()) + 24));
    return size;
}

int RadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    if (index == itemIndex())
        return;
    if (index < 0 || index >= count()) {
        // An exclusive group cannot uncheck its last button directly.
        m_group->setExclusive(false);
        for (QAbstractButton* b : m_group->buttons())
            b->setChecked(false);
        m_group->setExclusive(true);
        Q_EMIT selectionChanged(-1);
        return;
    }
    m_group->button(index)->setChecked(true);
}

QString RadioGroup::itemText(int index) const
{
    QAbstractButton* b = m_group->button(index);
    return b ? b->text() : QString();
}

int RadioGroup::count() const
{
    return int(m_group->buttons().size());
}

QAbstractButton* RadioGroup::item(int index) const
{
    return m_group->button(index);
}
