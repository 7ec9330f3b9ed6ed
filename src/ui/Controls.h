#pragma once

#include "Icons.h"

#include <QGroupBox>
#include <QStyle>
#include <QStringList>
#include <initializer_list>

class DataGrid;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// Named controls as the windows use them: each factory sets the objectName the plant's
// documentation gives, so tests and UI automation find the control by that name.
namespace Controls {

QCheckBox* checkBox(const QString& name, const QString& caption, QWidget* parent);
// A push button; one of text alone is as tall as one with a small picture, so buttons in a
// row share their height.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent);
// A button with a standard picture beside its text (or alone, with an empty text).
QPushButton* iconButton(const char* name, const QString& text, QStyle::StandardPixmap icon, QWidget* parent);
// A button with one of the program's drawn pictures beside its text (or alone, with an
// empty text), at the text's size.
QPushButton* glyphButton(const QString& name, const QString& caption, Icons::Glyph glyph, const QColor& color,
                         QWidget* parent);
// The same with a 24-pixel picture, at least 40 high, as the document windows' action buttons.
QPushButton* largeGlyphButton(const QString& name, const QString& caption, Icons::Glyph glyph,
                              const QColor& color, QWidget* parent);
// A button with a 24-pixel drawn picture above its caption (flat, with setFlat, where its
// window shows it so): the list windows' "XLS mentés".
QPushButton* glyphAboveButton(const QString& name, const QString& caption, Icons::Glyph glyph,
                              const QColor& color, QWidget* parent);
QLabel* label(const QString& name, const QString& caption, QWidget* parent);
QLineEdit* lineEdit(const QString& name, QWidget* parent);
// A field that shows a value and cannot be typed into.
QLineEdit* readOnlyEdit(const QString& name, QWidget* parent);
// A combo box; editable ones take typed text and never add it to their items.
QComboBox* comboBox(const QString& name, QWidget* parent, bool editable = false, bool upperCase = false);
// A date picker showing the date as yyyy-MM-dd, set to today.
QDateEdit* datePicker(const QString& name, QWidget* parent);
// A group box (objectName optional) holding the given layout, a vertical one by default.
QGroupBox* groupBox(const QString& name, const QString& title, QWidget* parent, QLayout* layout = nullptr);
// A caption above one or more controls side by side.
QWidget* captioned(const QString& caption, std::initializer_list<QWidget*> controls, QWidget* parent);
// A framed group around a grid.
QGroupBox* gridGroup(const QString& title, DataGrid* grid, QWidget* parent);
// Shows or hides a control that acts (a button, a box, a field, a panel of them). Hidden,
// it is disabled too: an accessibility client still finds a hidden control and presses it.
void setShown(QWidget* control, bool shown);

} // namespace Controls

// A titled group of radio buttons with an item index, −1 when nothing is chosen.
// selectionChanged fires on every change of the chosen item, also from code. The group is
// never narrower than its bold title.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& name, const QString& title, const QStringList& items, QWidget* parent,
               int columns = 1);

    int itemIndex() const;
    // −1 clears the choice.
    void setItemIndex(int index);
    QString itemText(int index) const;
    int count() const;
    QAbstractButton* item(int index) const;

    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void selectionChanged(int index);

private:
    QButtonGroup* m_group;
};
