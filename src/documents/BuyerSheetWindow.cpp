/*
 * Fills an acceptance declaration layout from this window's fields, exports it as a PDF under the
 * PDF folder of the current working directory, and then either prints it or only reports it. Three
 * combo boxes take their items from pick-list files, which are reloaded on every activation; that
 * reload also empties the typed fields. fillAndSave is the first step of both printing and saving:
 * it takes a snapshot of the fields, builds the file name, asks before overwriting, and stores the
 * path in m_pdfFileName. addToMail then attaches that path to the current mail window. After
 * either action the amount, the CMR number and the address are cleared.
 */
#include "BuyerSheetWindow.h"

#include "TextLinesLayout.h"
#include "core/PickList.h"
#include "core/Text.h"
#include "output/PdfMailWindow.h"
#include "ui/Controls.h"
#include "ui/Icons.h"
#include "ui/LabeledEdit.h"
#include "ui/Opener.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The pick lists and the combo each fills, in the order they are loaded.
const struct {
    // Each pick-list file is paired with the object name of its combo. reloadLists and
    // reloadPickList find the combo by this name with findChild, so each name must match one given
    // in buildUi.
    const char* file;
    const char* combo;
} Lists[] = {{"rendszam_a.txt", "ComboBox1"}, {"rendszam_b.txt", "ComboBox2"}, {"cimek.txt", "ComboBox3"}};

const QColor Purple(0x6b, 0x4c, 0x9a);

} // namespace

BuyerSheetWindow::BuyerSheetWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form3"))
{
    setFrame(Frame::OnTop);
    buildUi();

    // Both buttons open the same settings form, without blocking this window.
    on(m_platesButton, &QPushButton::clicked, [this] { showSettings(); });
    on(m_addressButton, &QPushButton::clicked, [this] { showSettings(); });
    on(m_printButton, &QPushButton::clicked, [this] { printAndSave(); });
    on(m_saveButton, &QPushButton::clicked, [this] { saveOnly(); });
    on(m_mailButton, &QPushButton::clicked, [this] { prepareMail(); });

    guard([this] { reloadLists(); });
}

void BuyerSheetWindow::setBuyer(const QString& name, const QString& vatNumber, const QString& country)
{
    m_buyer->setText(name);
    m_vat->setText(vatNumber);
    m_country->setText(country);
}

void BuyerSheetWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    addTitleBand(column);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setStyleSheet(QStringLiteral("#Panel1 { background: #efeaf6; }"));
    auto* grid = new QGridLayout(panel);

    m_invoice = new LabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("Számlaszám:"), panel);
    m_date = Controls::datePicker(QStringLiteral("DateTimePicker1"), panel);
    m_amount = new LabeledEdit(QStringLiteral("LabeledEdit2"), QStringLiteral("EUR összege:"), panel);
    m_amount->edit()->setStyleSheet(QStringLiteral("color:#c00000; font-weight:bold;"));
    m_amount->label()->setStyleSheet(QStringLiteral("color:#c00000; font-weight:bold;"));
    m_truck = Controls::comboBox(QStringLiteral("ComboBox1"), panel, true, true);
    m_trailer = Controls::comboBox(QStringLiteral("ComboBox2"), panel, true, true);
    m_address = Controls::comboBox(QStringLiteral("ComboBox3"), panel, true);
    m_address->setMinimumWidth(360);
    const auto settingsButton = [panel](const char* name) {
        return Controls::glyphButton(QLatin1String(name), QStringLiteral("Rögzít"), Icons::Glyph::Form,
                                     Purple, panel);
    };
    m_platesButton = settingsButton("BitBtn1");
    m_addressButton = settingsButton("BitBtn2");
    m_cmr = new LabeledEdit(QStringLiteral("LabeledEdit3"), QStringLiteral("CMR száma:"), panel);
    m_cmr->setUpperCase(true);
    m_preview = Controls::checkBox(QStringLiteral("CheckBox1"), QStringLiteral("Előnézet"), panel);
    // The preview box is placed but hidden, so the user cannot toggle it here; printAndSave still
    // reads its checked state.
    Controls::setShown(m_preview, false);

    m_saveButton = Controls::largeGlyphButton(QStringLiteral("BitBtn5"), QStringLiteral(" Csak PDF mentése"),
                                              Icons::Glyph::Form, Purple, panel);
    m_printButton = Controls::largeGlyphButton(QStringLiteral("BitBtn3"), QStringLiteral("Nyomtat és PDF"),
                                               Icons::Glyph::Print, Purple, panel);
    m_mailButton = Controls::largeGlyphButton(QStringLiteral("BitBtn4"), QStringLiteral("Email"),
                                              Icons::Glyph::Chat, Purple, panel);

    m_buyer = Controls::label(QStringLiteral("BCLabel1"), QStringLiteral("BCLabel1"), panel);
    m_vat = Controls::label(QStringLiteral("BCLabel2"), QStringLiteral("BCLabel2"), panel);
    m_country = Controls::label(QStringLiteral("BCLabel3"), QStringLiteral("BCLabel3"), panel);
    for (QLabel* l : {m_buyer, m_vat, m_country}) {
        QFont bold = l->font();
        bold.setBold(true);
        bold.setPointSize(bold.pointSize() + 3);
        l->setFont(bold);
    }

    grid->addWidget(m_invoice, 0, 0);
    grid->addWidget(Controls::captioned(QStringLiteral("Dátum:"), {m_date}, panel), 0, 1);
    grid->addWidget(m_amount, 0, 2);
    grid->addWidget(
        Controls::captioned(QStringLiteral("Rendszám:"), {m_truck, m_trailer, m_platesButton}, panel), 1, 0,
        1, 3);
    grid->addWidget(
        Controls::captioned(QStringLiteral("Szállítás címe:"), {m_address, m_addressButton}, panel), 2, 0, 1,
        3);
    grid->addWidget(m_cmr, 3, 0);
    grid->addWidget(m_preview, 3, 1);
    auto* buyer = new QVBoxLayout;
    buyer->addWidget(m_buyer);
    buyer->addWidget(m_vat);
    buyer->addWidget(m_country);
    grid->addLayout(buyer, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_printButton);
    buttons->addWidget(m_mailButton);
    grid->addLayout(buttons, 5, 0, 1, 3);
    column->addWidget(panel, 1);
}

void BuyerSheetWindow::reloadLists()
{
    // Every list is read, even when one of them fails; the fields are emptied either way.
    QStringList unreadable;
    for (const auto& list : Lists) {
        auto* combo = findChild<QComboBox*>(QLatin1String(list.combo));
        const PickList::Loaded loaded = PickList::load(QLatin1String(list.file));
        // An unreadable file is only noted, and its combo keeps its previous items. A readable
        // file replaces the items and leaves nothing selected.
        if (!loaded.ok) {
            unreadable << QLatin1String(list.file);
            continue;
        }
        combo->clear();
        combo->addItems(loaded.items);
        combo->setCurrentIndex(-1);
    }
    for (LabeledEdit* e : {m_invoice, m_amount, m_cmr})
        e->clear();
    // The selection is reset again here, which also covers combos whose file failed and which
    // still hold their old items.
    for (QComboBox* combo : {m_truck, m_trailer, m_address})
        combo->setCurrentIndex(-1);
    // The error comes only after every list was tried, and it names all the unreadable files in
    // one message, joined by commas.
    if (!unreadable.isEmpty())
        throw AppError(QStringLiteral("Nem olvasható lista: %1").arg(unreadable.join(QStringLiteral(", "))));
}

void BuyerSheetWindow::reloadPickList(const QString& fileName)
{
    // Only the combo paired with fileName is refilled, and an unknown name changes nothing. The
    // other fields and selections are left as they are.
    for (const auto& list : Lists)
        if (fileName == QLatin1String(list.file)) {
            auto* combo = findChild<QComboBox*>(QLatin1String(list.combo));
            combo->clear();
            combo->addItems(PickList::load(fileName).items);
        }
}

void BuyerSheetWindow::onActivated()
{
    // Activation reloads every pick list, so lines saved in the settings window appear here, and
    // it resets the fields.
    reloadLists();
}

void BuyerSheetWindow::showSettings()
{
    showTitledForm(context(), OpenSpec::startInstance(QStringLiteral("Form4")).nonModal());
}

bool BuyerSheetWindow::fillAndSave()
{
    // printAndSave fetches the layout again under the same name, so the values set here are the
    // ones that get printed.
    auto& layout = layoutOf(context(), QStringLiteral("Form12"));
    const QDate date = m_date->date();
    const QString dateText = Text::shortDate(date);
    // Read before any question: the activation that follows a dialog empties the fields.
    const QList<QPair<const char*, QString>> values = {
        {"RLAngleLabel3", m_buyer->text()},
        {"RLAngleLabel5", m_vat->text()},
        {"RLAngleLabel21", m_country->text()},
        {"RLAngleLabel11", m_invoice->text()},
        {"RLAngleLabel13", dateText},
        {"RLAngleLabel15", m_amount->text() + QStringLiteral(" EUR")},
        {"RLAngleLabel18", m_truck->currentText() + QLatin1Char(',') + m_trailer->currentText()},
        {"RLAngleLabel23", m_address->currentText()},
        {"RLAngleLabel28", QString::number(date.year()) + QLatin1Char('.')},
        {"RLAngleLabel30", QString::number(date.month()) + QLatin1Char('.')},
        {"RLAngleLabel32", QString::number(date.day()) + QLatin1Char('.')},
        {"RLAngleLabel38", m_cmr->text()},
    };
    // The folder is resolved against the process's current directory at the time of the call.
    const QDir folder(QDir::current().filePath(QStringLiteral("PDF")));
    // The name is made of the address, the date and the CMR number, each passed through
    // Text::safeFileName and joined by " - ". Two declarations with the same three values map to
    // the same file, which is why an existing file triggers a question.
    const QString path = folder.filePath(
        Text::safeFileName(m_address->currentText()) + QStringLiteral(" - ") + Text::safeFileName(dateText) +
        QStringLiteral(" - ") + Text::safeFileName(m_cmr->text()) + QStringLiteral(".pdf"));
    // mkpath also creates missing parent folders. If it fails, nothing is written and the error
    // names the folder.
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        throw AppError(QStringLiteral("A(z) „%1” mappa nem hozható létre.")
                           .arg(QDir::toNativeSeparators(folder.path())));
    // Declining the overwrite returns false before the layout is touched. Then nothing is printed,
    // attached or cleared.
    if (QFileInfo::exists(path) &&
        !dialogs().question(this, QStringLiteral("A(z) „%1” nyilatkozat már létezik. Felülírja?")
                                      .arg(QDir::toNativeSeparators(path))))
        return false;

    // The layout receives the values only after both checks have passed; each value is keyed by
    // the object name of a layout label.
    for (const auto& [label, text] : values)
        layout.setValue(QLatin1String(label), text);
    context().printing->exportPdf(layout, path);
    // The path is recorded only after exportPdf returns, so it always names the last export that
    // got past that call.
    m_pdfFileName = path;
    return true;
}

void BuyerSheetWindow::addToMail()
{
    // The lookup runs only when the window registry exists. If there is no registry, or no Form7
    // instance, nothing is attached.
    auto* mail =
        context().windows ? context().windows->current<PdfMailWindow>(QStringLiteral("Form7")) : nullptr;
    // The contains check keeps the same path from being attached twice when a declaration is saved
    // again under the same name.
    if (mail && !mail->attachments().contains(m_pdfFileName))
        mail->addAttachment(m_pdfFileName);
}

void BuyerSheetWindow::clearAfterSave()
{
    m_amount->clear();
    m_cmr->clear();
    m_address->setCurrentIndex(-1);
}

void BuyerSheetWindow::printAndSave()
{
    if (!fillAndSave())
        return;
    addToMail();
    auto& layout = layoutOf(context(), QStringLiteral("Form12"));
    if (m_preview->isChecked()) {
        context().printing->preview(layout, this);
    } else {
        // Printing::setCopies is called on the class, so the copy count is shared state. It is set
        // to one before each direct print.
        Printing::setCopies(1);
        context().printing->printDirect(layout);
    }
    clearAfterSave();
}

void BuyerSheetWindow::saveOnly()
{
    if (!fillAndSave())
        return;
    dialogs().message(this, QStringLiteral("A PDF állomány \"%1\" néven elkészült!")
                                .arg(QDir::toNativeSeparators(m_pdfFileName)));
    addToMail();
    clearAfterSave();
}

void BuyerSheetWindow::prepareMail()
{
    auto* mail =
        context().windows ? context().windows->current<PdfMailWindow>(QStringLiteral("Form7")) : nullptr;
    // A mail window must already exist, because the presets below write into that instance;
    // without one this throws before anything opens.
    if (!mail)
        throw AppError(QStringLiteral("Az email ablak nem érhető el."));
    const QString date = Text::shortDate(m_date->date());
    // The presets set the subject and a body whose lines are joined with newlines; both carry the
    // short date of the declaration.
    showTitledForm(context(), OpenSpec::startInstance(QStringLiteral("Form7"))
                                  .withCaption(QStringLiteral("Email"))
                                  .withBand(QStringLiteral(" -= Email küldés =- "))
                                  .nonModal()
                                  .withPresets([mail, &date](FormBase*) {
                                      mail->setSubject(QStringLiteral("Tarnoval Kft. átvételi nyilatkozatok ") +
                                                       date);
                                      mail->setBody(
                                          QStringList{QStringLiteral("Kedves Vera!"), QStringLiteral(" "),
                                                      QStringLiteral(" "),
                                                      QStringLiteral("Mellékelten küldöm a ") + date +
                                                          QStringLiteral("-i átvételi nyilatkozatot!"),
                                                      QStringLiteral(" "), QStringLiteral("Üdvözlettel, "),
                                                      QStringLiteral(" "), QStringLiteral("   Zsófi "),
                                                      QStringLiteral("Tarnoval Kft.")}
                                              .join(QLatin1Char('\n')));
                                  }));
}
