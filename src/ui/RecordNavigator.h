#pragma once

#include <QFlags>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class DataGrid;
class Dialogs;
class QAbstractItemView;
class QToolButton;

// The record navigator beside a list ("DBNavigator1"): the buttons the window asks for,
// in the plant's order insert, delete, edit, post, cancel, refresh. The navigator decides
// what may be pressed and asks before deleting; the rows it is bound to do the work. As a
// data-aware grid does, it never lets a change made on one row land on another: moving the
// current row off a changed row posts the change to that row first, and a change that is
// refused keeps the user on its row.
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
        // The row the waiting change was made on; -1 when none waits.
        virtual int editedRow() const { return -1; }
        virtual void insertRow() {}
        virtual void editCurrent() {}
        // Deletes the current row (already confirmed); false when it was gone already.
        virtual bool deleteCurrent() = 0;
        virtual void post() {}
        virtual void cancel() {}
        virtual void refresh() = 0;
    };

    // Rows edited outside a read-only grid (a field beside the list): edit copies the
    // current row out, post writes it back to that row's key (throws, or keeps editing, to
    // refuse), cancel drops the change, editing tells whether an edited row waits. The grid
    // is read again after a post.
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

    // Rows of the caller's own shown in a view: a change waiting on one row is posted (or the
    // move refused) whenever the view's current row leaves it, by a click, a key or code.
    // Grid-bound navigators follow their grid themselves.
    void followCurrentRow(QAbstractItemView* view);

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
    void currentRowChanged(int row);
    void returnToEditedRow();

    Dialogs& m_dialogs;
    QPointer<QAbstractItemView> m_view;
    std::unique_ptr<GridRows> m_gridRows;
    Rows* m_rows = nullptr;
    QHash<int, QToolButton*> m_buttons;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(RecordNavigator::Buttons)
