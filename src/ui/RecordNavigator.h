#pragma once

#include <QStyle>
#include <QWidget>

class DataGrid;
class Dialogs;
class QToolButton;

// The small record navigator under a list ("DBNavigator1"): delete, post, cancel and
// refresh. The lists it serves never edit in place, so post and cancel stay disabled.
// Delete asks first and removes the selected row alone, addressed by its key column,
// so one of two identical rows goes and the other stays.
//
//     auto* nav = new RecordNavigator(QStringLiteral("DBNavigator1"), m_grid, dialogs(), this);
//     nav->setDeleteStatement(QStringLiteral("DELETE FROM tszemelyek WHERE id = :pid"));
class RecordNavigator : public QWidget {
    Q_OBJECT
public:
    RecordNavigator(const QString& objectName, DataGrid* grid, Dialogs& dialogs, QWidget* parent,
                    Qt::Orientation orientation = Qt::Horizontal);

    // The statement that deletes one row, its key bound as :pid; keyColumn names the key
    // in the grid's result (hidden there).
    void setDeleteStatement(const QString& sql, const QString& keyColumn = QStringLiteral("id"));

    // The buttons, as the plant's navigator names them.
    QToolButton* deleteButton() const { return m_delete; }
    QToolButton* postButton() const { return m_post; }
    QToolButton* cancelButton() const { return m_cancel; }
    QToolButton* refreshButton() const { return m_refresh; }

    static QString confirmText();
    static QString goneText();

Q_SIGNALS:
    // A row was deleted and the list read again.
    void rowDeleted();

private:
    void deleteCurrent();
    void refresh();
    void updateButtons();
    QToolButton* addButton(const QString& name, QStyle::StandardPixmap icon, const QString& tip);

    DataGrid* m_grid;
    Dialogs& m_dialogs;
    QString m_deleteSql;
    QString m_keyColumn;
    QToolButton* m_delete;
    QToolButton* m_post;
    QToolButton* m_cancel;
    QToolButton* m_refresh;
};
