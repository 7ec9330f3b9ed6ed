/*
 * Edits four line lists, each kept in its own file through PickList, shown as three framed groups:
 * the two plate lists together, then addresses, then recipients. The constructor builds the
 * widgets and connects each group's add and save buttons to addEntries and saveLists for that
 * group's lists. onActivated reloads the files through loadLists, which sets each list's loaded
 * flag. checkWritable reads that flag before addEntries or saveLists write anything. After a save,
 * refreshConsumer pushes each list to the open window that offers it: the mail window for
 * recipients, the buyer data sheet for the other three.
 */
#include "PickListSettingsWindow.h"

#include "output/PdfMailWindow.h"
#include "core/AppError.h"
#include "core/PickList.h"
#include "documents/BuyerSheetWindow.h"
#include "ui/Controls.h"
#include "ui/LabeledEdit.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The file name, the object names and the caption for one list's edit and memo.
struct ListSpec {
    const char* file;
    const char* entryName;
    const char* caption;
    const char* memoName;
};
// In the order of PickListSettingsWindow::List.
const ListSpec kLists[] = {
    {"rendszam_a.txt", "LabeledEdit1", "Kocsi rendszáma:", "Memo1"},
    {"rendszam_b.txt", "LabeledEdit2", "Pót rendszáma:", "Memo2"},
    {"cimek.txt", "LabeledEdit3", "Cím:", "Memo3"},
    {"email.txt", "LabeledEdit4", "Email cím:", "Memo4"},
};

} // namespace

PickListSettingsWindow::PickListSettingsWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form4"))
{
    setWindowTitle(QStringLiteral("Beállítások"));
    setFrame(Frame::OnTop, {418, 671});
    buildUi();
    setBandText(QStringLiteral("-= Beállítások =-"));

    // buildUi must run first, since it creates the buttons connected here. Each lambda holds its
    // own copy of the group's list indices.
    for (const Group& group : m_groups) {
        const QList<List> lists = group.lists;
        on(group.addButton, &QPushButton::clicked, [this, lists] { addEntries(lists); });
        on(group.saveButton, &QPushButton::clicked, [this, lists] { saveLists(lists); });
    }
}

void PickListSettingsWindow::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    addTitleBand(layout);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 4, 10, 0);
    body->setSpacing(8);
    layout->addLayout(body, 1);

    // Each edit and memo is first parented to the window; buildGroup then moves it into its group
    // box.
    for (int i = 0; i < ListCount; ++i) {
        const ListSpec& entry = kLists[i];
        PickMemo& list = m_lists[i];
        list.file = QLatin1String(entry.file);
        list.entry = new LabeledEdit(QLatin1String(entry.entryName), QString::fromUtf8(entry.caption), this);
        list.memo = new QPlainTextEdit(this);
        list.memo->setObjectName(QLatin1String(entry.memoName));
        list.memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    // The group contents must be set before buildGroup, which lays out one column per list. The
    // plate group gets the stretch factor 3 and the other two groups get 2.
    m_groups[0].lists = {LorryPlates, TrailerPlates};
    m_groups[1].lists = {Addresses};
    m_groups[2].lists = {Recipients};
    body->addWidget(
        buildGroup(m_groups[0], "GroupBox1", QStringLiteral(" Rendszámok "), "BitBtn1", "BitBtn5"), 3);
    body->addWidget(buildGroup(m_groups[1], "GroupBox2", QStringLiteral(" Címek "), "BitBtn2", "BitBtn4"), 2);
    body->addWidget(
        buildGroup(m_groups[2], "GroupBox3", QStringLiteral(" Email címek "), "BitBtn3", "BitBtn6"), 2);
}

// One column per list (its edit above its memo), the buttons below.
QGroupBox* PickListSettingsWindow::buildGroup(Group& group, const char* name, const QString& title,
                                              const char* addName, const char* saveName)
{
    auto* grid = new QGridLayout;
    QGroupBox* box = Controls::groupBox(QLatin1String(name), title, this, grid);
    // The plate group has two lists and so two columns, and its button row spans both columns. The
    // other groups have one column each.
    for (int column = 0; column < group.lists.size(); ++column) {
        const PickMemo& list = m_lists[group.lists[column]];
        list.entry->setParent(box);
        list.memo->setParent(box);
        grid->addWidget(list.entry, 0, column);
        grid->addWidget(list.memo, 1, column);
    }
    group.addButton = Controls::iconButton(addName, QStringLiteral("Rögzít"), QStyle::SP_ArrowDown, box);
    // The save button shows only an icon; its meaning is given by the tooltip below.
    group.saveButton = Controls::iconButton(saveName, QString(), QStyle::SP_DialogSaveButton, box);
    group.saveButton->setToolTip(QStringLiteral("A lista mentése"));
    group.saveButton->setFixedWidth(38);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(group.addButton, 1);
    buttons->addWidget(group.saveButton);
    // Row 2 holds the buttons across every list column, at column span lists.size().
    grid->addLayout(buttons, 2, 0, 1, int(group.lists.size()));
    return box;
}

// The files are read again each time the window is activated, not only when it is first shown.
void PickListSettingsWindow::onActivated()
{
    loadLists();
}

// Each file on its own: one that cannot be read leaves the others loaded. A memo with
// edits not saved yet keeps them (a message box closing over the window activates it).
void PickListSettingsWindow::loadLists()
{
    QStringList unreadable;
    for (PickMemo& list : m_lists) {
        // Only a list that was read successfully and has unsaved edits is skipped. A list whose
        // earlier read failed is read again even if it was edited.
        if (list.loaded && list.memo->document()->isModified())
            continue;
        const PickList::Loaded file = PickList::load(list.file);
        // The memo is filled with whatever items the load returned, even on failure. The loaded
        // flag alone blocks later writes.
        list.loaded = file.ok;
        list.memo->setPlainText(file.items.join(QLatin1Char('\n')));
        // setPlainText marks the document modified, so the flag is cleared here. Otherwise the
        // next activation would take the freshly loaded text for unsaved edits and skip it.
        list.memo->document()->setModified(false);
        if (!file.ok)
            unreadable << PickList::path(list.file);
    }
    // The error is raised only after every list has been tried. It names the paths of all
    // unreadable files in one message.
    if (!unreadable.isEmpty())
        throw AppError(QStringLiteral("A lista nem olvasható:\n%1").arg(unreadable.join(QLatin1Char('\n'))));
}

void PickListSettingsWindow::addEntries(const QList<List>& lists)
{
    // This check throws before any memo is changed, so nothing is appended while any list of the
    // group is unreadable.
    checkWritable(lists);
    for (List list : lists) {
        const QString entry = m_lists[list].entry->text().trimmed();
        if (entry.isEmpty())
            continue;
        QPlainTextEdit* memo = m_lists[list].memo;
        // lines() drops a single trailing empty line, so the new entry does not follow a blank
        // one. For example, memo "a\nb\n" gives ["a","b"]; adding "c" shows "a\nb\nc".
        memo->setPlainText((lines(list) << entry).join(QLatin1Char('\n')));
        // The list is marked modified so that, if the save below throws, a later loadLists keeps
        // the appended entry instead of overwriting it.
        memo->document()->setModified(true);
    }
    saveLists(lists);
    // The edits are emptied only after saveLists returns. If saving throws, the typed text stays
    // in place.
    for (List list : lists)
        m_lists[list].entry->clear();
}

void PickListSettingsWindow::saveLists(const QList<List>& lists)
{
    checkWritable(lists);
    // The files are written in group order. If one save throws, the lists before it are already
    // written and no consumer is refreshed.
    for (List list : lists) {
        PickList::save(m_lists[list].file, lines(list));
        m_lists[list].memo->document()->setModified(false);
    }
    // Consumers are refreshed only after every file of the group has been written.
    for (List list : lists)
        refreshConsumer(list);
}

// A list whose file could not be read is never written: its contents would be lost.
void PickListSettingsWindow::checkWritable(const QList<List>& lists) const
{
    // Throws on the first list of the group that was not read, naming that list's path.
    for (List list : lists)
        if (!m_lists[list].loaded)
            throw AppError(QStringLiteral("A lista nem volt olvasható, ezért nem írható felül: %1")
                               .arg(PickList::path(m_lists[list].file)));
}

// Splits the memo into the lines saved to the file.
QStringList PickListSettingsWindow::lines(List list) const
{
    const QString text = m_lists[list].memo->toPlainText();
    // An empty memo gives no lines; splitting it would give one empty line.
    if (text.isEmpty())
        return {};
    QStringList result = text.split(QLatin1Char('\n'));
    // Only one trailing empty line is removed; inner blank lines stay. For example, "a\n\nb\n\n"
    // splits to ["a","","b","",""] and returns ["a","","b",""].
    if (result.last().isEmpty())
        result.removeLast();
    return result;
}

void PickListSettingsWindow::refreshConsumer(List list)
{
    WindowRegistry* windows = context().windows;
    // Without a window registry, saving still works but nothing is refreshed.
    if (!windows)
        return;
    if (list == Recipients) {
        if (auto* mail = windows->current<PdfMailWindow>(QStringLiteral("Form7")))
            mail->reloadAddresses();
        return;
    }
    // The buyer data sheet may not be there.
    if (auto* sheet = windows->current<BuyerSheetWindow>(QStringLiteral("Form3")))
        sheet->reloadPickList(m_lists[list].file);
}
