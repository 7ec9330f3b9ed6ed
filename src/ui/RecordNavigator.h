#pragma once

#include <QFlags>
#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class DataGrid;
class Dialogs;
class QToolButton;

// The record navigator beside a list ("DBNavigator1"): the buttons the window asks for,
// in the plant's order insert, delete, edit, post, cancel, refresh. The navigator decides
// what may be pressed and asks before deleting; the rows it is bound to do the work.
//
// Over a read-only grid, deleting removes the selected row alone, addressed by its key
// column, so one of two identical rows goes and the other stays:
//
//     auto* nav = new RecordNavigator(QStringLiteral("DBNavigator1"),
//                                     RecordNavigator::Delete | RecordNavigator::Refresh, m_grid, dialogs(),
//                                     this);
//     nav->setDeleteStatement(QStringLiteral("DELETE FROM tszemelyek WHERE id = :pid"));
class RecordNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { Insert = 0x01, Delete = 0x02, Edit = 0x04, Post = 0x08, Cancel = 0x10, Refresh = 0x20 };
    Q_DECLARE_FLAGS(Buttons, Button)

    // What a navigator acts on. Every action may throw AppError/DbError; the navigator
    // shows it and the rows keep their state.
    class Rows {
    public:
        virtual ~Rows() = default;
        // The list has been read, so it can be refreshed or added to.
        virtual bool isOpen() const = 0;
        virtual bool hasCurrentRow() const = 0;
        virtual bool canDelete() const { return true; }
        virtual bool canEdit() const { return true; }
        // A changed row waits to be posted or cancelled.
        virtual bool isModified() const { return false; }
        virtual void insertRow() {}
        virtual void editCurrent() {}
        // Deletes the current row (already confirmed); false when it was gone already.
        virtual bool deleteCurrent() = 0;
        virtual void post() {}
        virtual void cancel() {}
        virtual void refresh() = 0;
    };

    // Rows edited outside a read-only grid (a field beside the list): edit copies the
    // current row out, post writes it back (throws to refuse), editing tells whether an
    // edited row waits.
    struct Editor {
        std::function<void()> edit;
        std::function<void()> post;
        std::function<void()> cancel;
        std::function<bool()> editing;
    };

    // Bound to a read-only grid: refresh re-reads it keeping the position; delete needs
    // setDeleteStatement, edit and post need setEditor.
    RecordNavigator(const QString& objectName, Buttons buttons, DataGrid* grid, Dialogs& dialogs,
                    QWidget* parent, Qt::Orientation orientation = Qt::Horizontal);
    // Bound to rows of the caller's own (which outlive the navigator).
    RecordNavigator(const QString& objectName, Buttons buttons, Rows& rows, Dialogs& dialogs, QWidget* parent,
                    Qt::Orientation orientation = Qt::Horizontal);
    ~RecordNavigator() override;

    // Grid-bound only. The statement that deletes one row, its key bound as :pid;
    // keyColumn names the key in the grid's result (hidden there).
    void setDeleteStatement(const QString& sql, const QString& keyColumn = QStringLiteral("id"));
    // Grid-bound only.
    void setEditor(Editor editor);

    // Shows each button's caption beside its picture, as a row of ordinary buttons.
    void setCaptionsShown(bool shown);

    // The button, or null when this navigator does not offer it.
    QToolButton* button(Button which) const { return m_buttons.value(which); }

    // Enables each button by the rows' state; call it when the rows change outside the navigator.
    void updateButtons();

    static QString confirmText();
    static QString goneText();

Q_SIGNALS:
    // A row was deleted (after a Yes).
    void rowDeleted();

private:
    class GridRows;

    RecordNavigator(const QString& objectName, Buttons buttons, Dialogs& dialogs, QWidget* parent,
                    Qt::Orientation orientation);
    void press(Button which);
    void deleteCurrent();

    Dialogs& m_dialogs;
    std::unique_ptr<GridRows> m_gridRows;
    Rows* m_rows = nullptr;
    QHash<int, QToolButton*> m_buttons;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(RecordNavigator::Buttons)
