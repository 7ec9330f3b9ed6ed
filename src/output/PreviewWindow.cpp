/*
 * Builds a dialog whose tool bar drives a PreviewPane, which holds the document on show, pages it,
 * zooms it and searches its text. Zoom and paging actions call the pane directly, while open,
 * save, print, find and help are slots of the window. Save and print always act on shown(), the
 * pane's document, which after open is the PreparedReport kept in m_opened rather than the
 * constructor's document. Every error and progress dialog goes through dialogs(), which is the
 * Printing seam when present and otherwise a QtDialogs the window makes on first use.
 */
#include "PreviewWindow.h"

#include "PageRecording.h"
#include "PreparedReport.h"
#include "PreviewPane.h"
#include "Printable.h"
#include "Printing.h"
#include "core/AppPaths.h"
#include "core/Text.h"
#include "ui/Dialogs.h"
#include "ui/Icons.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

PreviewWindow::PreviewWindow(const Printable& document, Printing& printing, QWidget* parent)
    : QDialog(parent), m_printing(printing)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    buildUi();
    // This runs after buildUi, because it reads the minimum width that buildUi sets from the tool
    // bar.
    resizeToScreen();
    // Both signals are connected before the first document is shown, so anything the pane emits
    // while taking that document still reaches the page label or the error dialog.
    connect(m_pane, &PreviewPane::pageChanged, this, &PreviewWindow::showPage);
    connect(m_pane, &PreviewPane::paintFailed, this, [this](const QString& message) { dialogs().error(this, message); });
    showDocument(document);
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::buildUi()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("PreviewToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(20, 20));
    // Zoom and paging show their pictures alone (their names as tips), so the whole bar,
    // the search field with it, fits a 1280-pixel screen and never folds behind "»".
    const auto add = [this, bar](const QString& name, const QIcon& icon, const QString& text,
                                 const QKeySequence& key, auto handler, bool pictureOnly = false) {
        // The handler may be a member function or a lambda, and `this` is the context of the
        // connection, so a triggered action never outlives the window's slot.
        QAction* action = bar->addAction(icon, text);
        action->setObjectName(name);
        action->setShortcut(key);
        // An action without a shortcut keeps QAction's default tip, while one with a shortcut gets
        // "text (key)" in the platform's own notation.
        if (!key.isEmpty())
            action->setToolTip(QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
        // The cast relies on the bar creating a QToolButton for each action added with addAction;
        // only the picture-only actions have their style changed.
        if (pictureOnly)
            static_cast<QToolButton*>(bar->widgetForAction(action))
                ->setToolButtonStyle(Qt::ToolButtonIconOnly);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };

    m_pane = new PreviewPane(this);
    const auto drawn = [](Icons::Glyph glyph) { return Icons::ribbon(glyph, Icons::ActionBlue); };
    const auto standard = [this](QStyle::StandardPixmap picture) { return style()->standardIcon(picture); };
    add(QStringLiteral("ZoomIn"), drawn(Icons::Glyph::ZoomIn), QStringLiteral("Nagyítás"),
        QKeySequence::ZoomIn, [this] { m_pane->zoomIn(); }, true);
    add(QStringLiteral("ZoomOut"), drawn(Icons::Glyph::ZoomOut), QStringLiteral("Kicsinyítés"),
        QKeySequence::ZoomOut, [this] { m_pane->zoomOut(); }, true);
    add(QStringLiteral("FitWidth"), drawn(Icons::Glyph::FitWidth), QStringLiteral("Oldalszélesség"), {},
        [this] { m_pane->fitToWidth(); }, true);
    add(QStringLiteral("FitPage"), drawn(Icons::Glyph::FitPage), QStringLiteral("Egész oldal"), {},
        [this] { m_pane->fitInView(); }, true);
    bar->addSeparator();
    add(QStringLiteral("PrevPage"), standard(QStyle::SP_ArrowLeft), QStringLiteral("Előző oldal"),
        QKeySequence::MoveToPreviousPage, [this] { m_pane->setCurrentPage(m_pane->currentPage() - 1); }, true);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("PageLabel"));
    m_pageLabel->setMinimumWidth(70);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_pageLabel);
    add(QStringLiteral("NextPage"), standard(QStyle::SP_ArrowRight), QStringLiteral("Következő oldal"),
        QKeySequence::MoveToNextPage, [this] { m_pane->setCurrentPage(m_pane->currentPage() + 1); }, true);
    bar->addSeparator();
    add(QStringLiteral("Open"), standard(QStyle::SP_DialogOpenButton), QStringLiteral("Megnyitás"),
        QKeySequence::Open, &PreviewWindow::open);
    add(QStringLiteral("Save"), standard(QStyle::SP_DialogSaveButton), QStringLiteral("Mentés"),
        QKeySequence::Save, &PreviewWindow::save);
    add(QStringLiteral("Print"), drawn(Icons::Glyph::Print), QStringLiteral("Nyomtatás"), QKeySequence::Print,
        &PreviewWindow::print);
    bar->addSeparator();
    m_findEdit = new QLineEdit(this);
    m_findEdit->setObjectName(QStringLiteral("FindEdit"));
    m_findEdit->setPlaceholderText(QStringLiteral("Keresett szöveg"));
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->setFixedWidth(200);
    bar->addWidget(m_findEdit);
    QAction* findAction = add(QStringLiteral("Find"), drawn(Icons::Glyph::Search),
                              QStringLiteral("Keresés"), QKeySequence::FindNext, &PreviewWindow::find);
    // Enter in the field triggers the same Find action as its shortcut, so both take one path
    // through find().
    connect(m_findEdit, &QLineEdit::returnPressed, findAction, &QAction::trigger);
    // This action belongs to the window, not the bar, so the Find shortcut works without a visible
    // button, and it selects the old text so typing replaces it.
    auto* focusFind = new QAction(this);
    focusFind->setObjectName(QStringLiteral("FocusFind"));
    focusFind->setShortcut(QKeySequence::Find);
    connect(focusFind, &QAction::triggered, m_findEdit, [this] {
        m_findEdit->setFocus(Qt::ShortcutFocusReason);
        m_findEdit->selectAll();
    });
    addAction(focusFind);
    m_findStatus = new QLabel(this);
    m_findStatus->setObjectName(QStringLiteral("FindStatus"));
    // The minimum width fits the "Nincs találat" text plus 8 pixels, so a status shown after a
    // search does not widen the label and push the widgets after it.
    m_findStatus->setMinimumWidth(
        QFontMetrics(m_findStatus->font()).horizontalAdvance(QStringLiteral("Nincs találat")) + 8);
    bar->addWidget(m_findStatus);
    // The expanding spacer pushes Help and Close to the right end of the bar.
    auto* spring = new QWidget(this);
    spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spring);
    add(QStringLiteral("Help"), standard(QStyle::SP_DialogHelpButton), QStringLiteral("Súgó"),
        QKeySequence::HelpContents, &PreviewWindow::help, true);
    add(QStringLiteral("Close"), standard(QStyle::SP_DialogCloseButton), QStringLiteral("Bezárás"),
        {}, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_pane, 1);
    // Never narrower than the bar, so no action or the search field is ever out of reach.
    ensurePolished();
    setMinimumWidth(bar->sizeHint().width());
}

// The size it returns to from maximised: most of the screen, so a page shows at a readable
// size, and never less than the tool bar needs.
void PreviewWindow::resizeToScreen()
{
    // Without a parent the primary screen is used; if there is no screen at all the window keeps
    // its default size.
    const QScreen* shown = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!shown)
        return;
    const QRect available = shown->availableGeometry();
    // For example, an available area of 1920×1040 gives 1536×936, unless the bar's minimum width
    // is larger; the window is then centred on that area.
    const QSize size(std::max(minimumWidth(), available.width() * 4 / 5), available.height() * 9 / 10);
    resize(size);
    move(available.center() - QPoint(size.width() / 2, size.height() / 2));
}

Dialogs& PreviewWindow::dialogs()
{
    // Printing's dialog seam takes precedence, so tests that supply one see every message and
    // progress this window shows.
    if (Dialogs* shared = m_printing.dialogs())
        return *shared;
    // The fallback is made once and kept for the window's lifetime, so later calls return the same
    // object.
    if (!m_ownDialogs)
        m_ownDialogs = std::make_unique<QtDialogs>();
    return *m_ownDialogs;
}

void PreviewWindow::showDocument(const Printable& document)
{
    // The find status belongs to the previous document, so it is cleared whenever another document
    // is shown.
    setWindowTitle(QStringLiteral("Nyomtatási kép - %1").arg(document.documentName()));
    m_pane->setDocument(&document);
    m_findStatus->clear();
}

const Printable& PreviewWindow::shown() const
{
    // This dereferences the pane's document, which the constructor always sets through
    // showDocument, so it is never null while the window exists.
    return *m_pane->document();
}

// A preview saved earlier takes the window's place of the document shown; one that cannot be
// read, or whose opening is given up, leaves the window as it was.
void PreviewWindow::open()
{
    runGuarded(dialogs(), this, [this] {
        const QString file = dialogs().openFileName(this, QStringLiteral("Megnyitás"), AppPaths::workDir(),
                                                    PreparedReport::fileFilter());
        if (file.isEmpty())
            return;
        // A progress dialog is offered only for reports of more than one page, so a one-page read
        // returns nullptr and shows none.
        std::unique_ptr<PreparedReport> report = PreparedReport::read(file, [this](int pages) {
            return pages > 1 ? dialogs().progress(this, QStringLiteral("Nyomtatási kép megnyitása…"), pages)
                             : nullptr;
        });
        // The pane switches to the new report before m_opened takes it over. Moving the unique_ptr
        // keeps the same object, and the report opened earlier is destroyed only after the pane
        // has stopped pointing at it.
        showDocument(*report);
        m_opened = std::move(report);
    });
}

// A PDF, or the preview itself to open later (".vzp"), as the file's name says.
void PreviewWindow::save()
{
    runGuarded(dialogs(), this, [this] {
        // The suggestion is the work directory plus a file-system-safe form of the document name
        // with ".pdf" appended.
        const QString suggested =
            AppPaths::workDir() + Text::safeFileName(shown().documentName()) + QStringLiteral(".pdf");
        const QString file =
            dialogs().saveFileName(this, QStringLiteral("Mentés"), suggested,
                                   QStringLiteral("PDF (*.pdf);;") + PreparedReport::fileFilter(), QStringLiteral("pdf"));
        if (file.isEmpty())
            return;
        // The suffix is compared case-insensitively, so "x.VZP" and "x.vzp" both save a prepared
        // report. Any other suffix, or none, writes a PDF.
        if (QFileInfo(file).suffix().compare(PreparedReport::suffix(), Qt::CaseInsensitive) == 0)
            m_printing.savePrepared(shown(), file, this);
        else
            m_printing.exportPdf(shown(), file);
    });
}

void PreviewWindow::print()
{
    // Whether the user cancelled the printer dialog makes no difference here, so printWithDialog's
    // result is ignored.
    runGuarded(dialogs(), this, [this] { m_printing.printWithDialog(shown(), this); });
}

void PreviewWindow::help()
{
    dialogs().message(
        this, QStringLiteral("Nyomtatási kép\n\n"
                             "Nagyítás, kicsinyítés: Ctrl + plusz, Ctrl + mínusz; oldalszélesség, egész oldal: a két "
                             "oldal-képes gomb.\n"
                             "Lapozás: Page Up, Page Down vagy a két nyíl.\n"
                             "Megnyitás (Ctrl + O): egy korábban mentett nyomtatási kép (.vzp).\n"
                             "Mentés (Ctrl + S): PDF, vagy nyomtatási kép (.vzp), amely később megnyitható.\n"
                             "Nyomtatás (Ctrl + P): a nyomtató kiválasztásával.\n"
                             "Keresés: Ctrl + F a keresőmezőbe, Enter vagy F3 a következő találatra.\n"
                             "Bezárás: a Bezárás gomb."));
}

void PreviewWindow::find()
{
    const QString text = m_findEdit->text();
    // Text that is only whitespace clears the status and searches nothing.
    if (text.trimmed().isEmpty()) {
        m_findStatus->clear();
        return;
    }
    // A long document is read page by page: the search shows progress and can be given up. A
    // page whose texts take long to read asks from within; one page alone shows progress then.
    const QString doing = QStringLiteral("Keresés…");
    bool gaveUp = false;
    std::unique_ptr<Progress> progress;
    // The counted progress is created up front only when there is more than one page to step
    // through.
    if (m_pane->pageCount() > 1)
        progress = dialogs().progress(this, doing, m_pane->pageCount());
    int pagesSearched = 0;
    // A page that runs long calls this check. With no progress yet, it makes one with a total of 0
    // and steps it with the last page count seen; a cancel there sets gaveUp and stops the search.
    const PageRecording::LongWorkCheck longPage([&] {
        if (!progress)
            progress = dialogs().progress(this, doing, 0);
        gaveUp = !progress->step(pagesSearched);
        return !gaveUp;
    });
    bool found = false;
    runGuarded(dialogs(), this, [&] {
        // The pane reports how many pages it has searched so far. Without a progress this never
        // cancels, and with one the user's cancel is recorded in gaveUp.
        found = m_pane->find(text, [&](int searched) {
            pagesSearched = searched;
            gaveUp = progress && !progress->step(searched);
            return !gaveUp;
        });
    });
    // The progress dialog is closed before the status is set, so the result appears only after the
    // dialog has gone.
    progress.reset();
    // A match leaves the status empty. Otherwise the status says "Megszakítva" when the user gave
    // up and "Nincs találat" when the search ran to the end.
    m_findStatus->setText(found ? QString() : gaveUp ? QStringLiteral("Megszakítva") : QStringLiteral("Nincs találat"));
}

void PreviewWindow::showPage(int page, int pageCount)
{
    // The label shows the pane's numbers as given, for example "3 / 12".
    m_pageLabel->setText(QStringLiteral("%1 / %2").arg(page).arg(pageCount));
}
