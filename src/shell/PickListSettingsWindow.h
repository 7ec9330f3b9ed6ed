#pragma once

#include "ui/FormBase.h"

#include <array>

class LabeledEdit;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;

// Form4: edits the four pick lists beside the executable (lorry and trailer plates and
// delivery addresses for the buyer data sheet, recipient addresses for the PDF e-mail)
// and pushes each saved list into the combo boxes that offer it.
class PickListSettingsWindow : public FormBase {
    Q_OBJECT
public:
    explicit PickListSettingsWindow(AppContext& ctx);

protected:
    void onActivated() override;

private:
    enum List { LorryPlates, TrailerPlates, Addresses, Recipients, ListCount };
    struct PickMemo {
        QString file;
        LabeledEdit* entry = nullptr; // a new line for the list
        QPlainTextEdit* memo = nullptr;
        bool loaded = false; // false: the file could not be read, so it is never written
    };
    // A framed group of lists with one "Rögzít" (add) and one save button.
    struct Group {
        QList<List> lists;
        QPushButton* addButton = nullptr;
        QPushButton* saveButton = nullptr;
    };

    void buildUi();
    QGroupBox* buildGroup(Group& group, const char* name, const QString& title, const char* addName,
                          const char* saveName);
    void loadLists();
    // Appends each non-empty typed entry to its list, then saves the lists and empties
    // the edits.
    void addEntries(const QList<List>& lists);
    void saveLists(const QList<List>& lists);
    void checkWritable(const QList<List>& lists) const;
    void refreshConsumer(List list);
    QStringList lines(List list) const;

    std::array<PickMemo, ListCount> m_lists;
    std::array<Group, 3> m_groups;
};
