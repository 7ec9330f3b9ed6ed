#include "Controls.h"

#include "DataGrid.h"
#include "FormBase.h"
#include "UpperCaseValidator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace Controls {

QCheckBox* checkBox(const QString& name, const QString& caption, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

namespace {
// Text-only buttons are as tall as those with a small picture, so any row of the two lines up.
void matchPictureButtons(QPushButton* b)
{
    QStyleOptionButton option;
    option.initFrom(b);
    const QSize contents(0, qMax(b->fontMetrics().height(), b->iconSize().height()));
    b->setMinimumHeight(b->style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, b).height());
}

// A button with its picture above its caption. A flat one shows its frame only under the
// mouse or while pressed.
class PictureAboveButton : public QPushButton {
public:
    PictureAboveButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

    QSize sizeHint() const override
    {
        ensurePolished();
        const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
        const QSize contents(qMax(caption.width(), iconSize().width()) + 2 * Padding,
                             iconSize().height() + Spacing + caption.height());
        QStyleOptionButton option;
        initStyleOption(&option);
        return style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, this);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        if (option.state & QStyle::State_MouseOver)
            option.features &= ~QStyleOptionButton::Flat;
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButtonBevel, option);

        const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        const int captionHeight = fontMetrics().height();
        const int top =
            contents.top() + (contents.height() - iconSize().height() - Spacing - captionHeight) / 2;
        const QPixmap picture =
            icon().pixmap(iconSize(), devicePixelRatio(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
        style()->drawItemPixmap(&painter, QRect(contents.left(), top, contents.width(), iconSize().height()),
                                Qt::AlignCenter, picture);
        style()->drawItemText(
            &painter,
            QRect(contents.left(), top + iconSize().height() + Spacing, contents.width(), captionHeight),
            Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), text(), QPalette::ButtonText);
    }

private:
    static constexpr int Spacing = 3;
    static constexpr int Padding = 6;
};
} // namespace

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    matchPictureButtons(b);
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

QPushButton* glyphAboveButton(const QString& name, const QString& caption, Icons::Glyph glyph,
                              const QColor& color, QWidget* parent)
{
    auto* b = new PictureAboveButton(caption, parent);
    b->setObjectName(name);
    b->setIcon(Icons::ribbon(glyph, color));
    b->setIconSize(QSize(24, 24));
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

namespace {

const QString DateFormat = QStringLiteral("yyyy-MM-dd");

// Qt's date edit reads a date typed over its whole text, or pasted, section by section
// against the date it held: it keeps the old year or clamps the day against a month it
// passes through, so another date than the one typed is taken in silence. Text that
// replaces the whole date is therefore taken as it is typed and read once, when the
// field is left or Enter is pressed: exactly that date, or refused with a message and
// the old date kept. A paste from the edit's menu is likewise a date or refused (the edit
// takes no drops). Typing into one section, the arrow keys and the calendar stay Qt's.
class DatePicker : public QDateEdit {
public:
    DatePicker(const QDate& date, QWidget* parent) : QDateEdit(date, parent) {}

    QValidator::State validate(QString& input, int& pos) const override
    {
        QValidator::State state;
        if (isWholeDate(input))
            state = accepts(QDate::fromString(input, DateFormat)) ? QValidator::Acceptable : QValidator::Intermediate;
        else if (m_typing)
            return input.size() <= MaxTyped ? QValidator::Intermediate : QValidator::Invalid;
        else
            state = QDateEdit::validate(input, pos);
        if (m_fromMenu && state != QValidator::Acceptable) {
            if (!m_refused)
                m_refused = input.trimmed();
            return QValidator::Invalid;
        }
        return state;
    }

    void fixup(QString& input) const override
    {
        if (!m_typing && !isWholeDate(input))
            QDateEdit::fixup(input);
    }

    QDateTime dateTimeFromText(const QString& text) const override
    {
        const QDate date = QDate::fromString(text, DateFormat);
        return isWholeDate(text) && date.isValid() ? date.startOfDay() : QDateEdit::dateTimeFromText(text);
    }

    StepEnabled stepEnabled() const override { return m_typing ? StepEnabled() : QDateEdit::stepEnabled(); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (m_forwarding) {
            // A key the line edit ignored comes back here: it goes on to the window.
            event->ignore();
            return;
        }
        if (m_typing) {
            switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                finishTyping();
                Q_EMIT editingFinished();
                return;
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                finishTyping();
                QDateEdit::keyPressEvent(event);
                return;
            default:
                forward(event);
                return;
            }
        }
        const bool typed = !event->text().isEmpty() && event->text().at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const bool wholeSelected =
            lineEdit()->hasSelectedText() && lineEdit()->selectedText() == lineEdit()->text();
        if (event->matches(QKeySequence::Paste) || (typed && wholeSelected)) {
            // While the text is being typed the date edit must not see it: its section
            // logic would put a date of its own in its place.
            m_typing = true;
            lineEdit()->blockSignals(true);
            forward(event);
            return;
        }
        QDateEdit::keyPressEvent(event);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        finishTyping();
        QDateEdit::focusOutEvent(event);
    }

    // What the edit's menu changes (a paste) is a date, or it is refused.
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        finishTyping();
        m_fromMenu = true;
        m_refused.reset();
        QDateEdit::contextMenuEvent(event);
        m_fromMenu = false;
        if (m_refused)
            refuse(*m_refused);
    }

    // Tab after typed text leaves the field, as it would leave a plain edit.
    bool focusNextPrevChild(bool next) override
    {
        if (!m_typing)
            return QDateEdit::focusNextPrevChild(next);
        finishTyping();
        return QAbstractSpinBox::focusNextPrevChild(next);
    }

private:
    static constexpr int MaxTyped = 40;

    static bool isWholeDate(const QString& text)
    {
        static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
        return shape.match(text).hasMatch();
    }

    void forward(QKeyEvent* event)
    {
        m_forwarding = true;
        QCoreApplication::sendEvent(lineEdit(), event);
        m_forwarding = false;
        event->accept();
    }

    bool accepts(const QDate& date) const
    {
        return date.isValid() && date >= minimumDate() && date <= maximumDate();
    }

    void finishTyping()
    {
        if (!m_typing)
            return;
        m_typing = false;
        lineEdit()->blockSignals(false);
        const QString typed = lineEdit()->text().trimmed();
        const QDate date = QDate::fromString(typed, DateFormat);
        const bool taken = accepts(date);
        if (taken)
            setDate(date);
        {
            const QSignalBlocker quiet(lineEdit());
            lineEdit()->setText(textFromDateTime(dateTime()));
        }
        selectAll();
        if (!taken)
            refuse(typed);
    }

    // Shown once the focus change or key that ended the typing is over: a box opened
    // inside a focus change would swallow the click that caused it.
    void refuse(const QString& typed)
    {
        const QString text =
            QStringLiteral("A beírt „%1” nem érvényes dátum, ezért a dátum nem változott (%2). "
                           "Kérem, a dátumot év-hó-nap alakban adja meg, például: %2!")
                .arg(typed, date().toString(DateFormat));
        QTimer::singleShot(0, this, [this, text] {
            QWidget* host = parentWidget();
            while (host && !qobject_cast<FormBase*>(host))
                host = host->parentWidget();
            if (auto* form = qobject_cast<FormBase*>(host))
                form->dialogs().error(form, text);
            else
                QtDialogs().error(window(), text);
        });
    }

    bool m_typing = false;
    bool m_forwarding = false;
    bool m_fromMenu = false;
    // The first text the menu put in that was not a date.
    mutable std::optional<QString> m_refused;
};

} // namespace

QDateEdit* datePicker(const QString& name, QWidget* parent)
{
    auto* picker = new DatePicker(QDate::currentDate(), parent);
    picker->setObjectName(name);
    picker->setDisplayFormat(DateFormat);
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

void setShown(QWidget* control, bool shown)
{
    control->setVisible(shown);
    control->setEnabled(shown);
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
