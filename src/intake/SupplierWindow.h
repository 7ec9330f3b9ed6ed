#pragma once

#include "ui/FormBase.h"

#include <QStringList>

class DataGrid;
class ListBrowser;
class LabeledEdit;
class QComboBox;
class RadioGroup;
class QFrame;
class QPushButton;
class QTreeWidget;

// Form20: the two supplier tables the intake picks from, `bervagas` (contract-slaughter
// customers) and `sajatvagas` (farms for own slaughter). Anyone may add one supplier at a
// time; the administration panel (Panel1, shown after a level "0" login) loads a
// ';'-separated file into a preview, uploads it into either table and empties a table.
class SupplierWindow : public FormBase {
    Q_OBJECT
public:
    explicit SupplierWindow(AppContext& ctx);

    // The lines of an import file (UTF-8, CR LF or LF); a leading byte-order mark is
    // skipped and a line break at the very end makes no extra line.
    static QStringList importLines(const QByteArray& content);
    // One import line split at every ';': code, name, locality, county, then whatever
    // follows. A line without ';' is an empty code followed by the whole line. Nothing is
    // trimmed.
    static QStringList splitImportLine(const QString& line);

protected:
    void onActivated() override;
    void onClosed() override;

private:
    enum class Table { Contract, Own };

    void buildUi();
    QWidget* buildEntryHalf(Table table);
    QFrame* buildAdminPanel();

    void reloadLists();
    void addSupplier(Table table);
    void openImportFile();
    void loadCsvIntoListView(const QString& path);
    void clearPreview();
    void upload();
    void deleteTable();
    // The upload and the table delete are for a level "0" login only: the panel is
    // hidden for everyone else, and the handlers check again.
    bool adminLoggedIn();

    // One half of the entry group: the fields, the button and the list of one table.
    struct EntryHalf {
        LabeledEdit* code = nullptr;
        LabeledEdit* name = nullptr;
        LabeledEdit* place = nullptr;
        QComboBox* county = nullptr;
        QPushButton* add = nullptr;
        DataGrid* grid = nullptr;
        ListBrowser* list = nullptr;
    };
    EntryHalf& half(Table table) { return table == Table::Own ? m_own : m_contract; }

    EntryHalf m_contract;
    EntryHalf m_own;

    QFrame* m_adminPanel;
    RadioGroup* m_uploadTarget;
    LabeledEdit* m_fileName;
    QPushButton* m_openButton;
    QTreeWidget* m_preview;
    QPushButton* m_uploadButton;
    RadioGroup* m_deleteTarget;
    QPushButton* m_deleteButton;
    // The activation that follows the file dialog's closing reaches the window after the
    // preview was loaded: it must keep what was just loaded.
    bool m_keepPreview = false;
};
