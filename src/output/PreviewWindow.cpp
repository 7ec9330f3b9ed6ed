#include "PreviewWindow.h"

#include "PreviewPane.h"
#include "Printable.h"
#include "Printing.h"
#include "core/AppPaths.h"
#include "core/Text.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

PreviewWindow::PreviewWindow(const Printable& document, Printing& printing, QWidget* parent)
    : QDialog(parent), m_document(document), m_printing(printing)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Nyomtatási kép - %1").arg(document.documentName()));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    buildUi();
    connect(m_pane, &PreviewPane::pageChanged, this, &PreviewWindow::showPage);
    connect(m_pane, &PreviewPane::paintFailed, this, [this](const QString& message) { dialogs().error(this, message); });
    m_pane->setDocument(&m_document);
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::buildUi()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("PreviewToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto add = [this, bar](const QString& name, QStyle::StandardPixmap icon, const QString& text,
                                 const QKeySequence& key, auto handler) {
        QAction* action = bar->addAction(style()->standardIcon(icon), text);
        action->setObjectName(name);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };

    m_pane = new PreviewPane(this);
    add(QStringLiteral("ZoomIn"), QStyle::SP_ArrowUp, QStringLiteral("Nagyítás"), QKeySequence::ZoomIn,
        [this] { m_pane->zoomIn(); });
    add(QStringLiteral("ZoomOut"), QStyle::SP_ArrowDown, QStringLiteral("Kicsinyítés"), QKeySequence::ZoomOut,
        [this] { m_pane->zoomOut(); });
    add(QStringLiteral("FitWidth"), QStyle::SP_TitleBarMaxButton, QStringLiteral("Oldalszélesség"), {},
        [this] { m_pane->fitToWidth(); });
    add(QStringLiteral("FitPage"), QStyle::SP_TitleBarNormalButton, QStringLiteral("Egész oldal"), {},
        [this] { m_pane->fitInView(); });
    bar->addSeparator();
    add(QStringLiteral("PrevPage"), QStyle::SP_ArrowLeft, QStringLiteral("Előző"),
        QKeySequence::MoveToPreviousPage, [this] { m_pane->setCurrentPage(m_pane->currentPage() - 1); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("PageLabel"));
    m_pageLabel->setMinimumWidth(70);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_pageLabel);
    add(QStringLiteral("NextPage"), QStyle::SP_ArrowRight, QStringLiteral("Következő"),
        QKeySequence::MoveToNextPage, [this] { m_pane->setCurrentPage(m_pane->currentPage() + 1); });
    bar->addSeparator();
    add(QStringLiteral("SavePdf"), QStyle::SP_DialogSaveButton, QStringLiteral("Mentés PDF-be"),
        QKeySequence::Save, &PreviewWindow::savePdf);
    add(QStringLiteral("Print"), QStyle::SP_FileIcon, QStringLiteral("Nyomtatás"), QKeySequence::Print,
        &PreviewWindow::print);
    bar->addSeparator();
    m_findEdit = new QLineEdit(this);
    m_findEdit->setObjectName(QStringLiteral("FindEdit"));
    m_findEdit->setPlaceholderText(QStringLiteral("Keresett szöveg"));
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->setMaximumWidth(220);
    bar->addWidget(m_findEdit);
    QAction* findAction = add(QStringLiteral("Find"), QStyle::SP_FileDialogContentsView,
                              QStringLiteral("Keresés"), QKeySequence::FindNext, &PreviewWindow::find);
    connect(m_findEdit, &QLineEdit::returnPressed, findAction, &QAction::trigger);
    auto* focusFind = new QAction(this);
    focusFind->setShortcut(QKeySequence::Find);
    connect(focusFind, &QAction::triggered, m_findEdit, [this] { m_findEdit->setFocus(); });
    addAction(focusFind);
    m_findStatus = new QLabel(this);
    m_findStatus->setObjectName(QStringLiteral("FindStatus"));
    m_findStatus->setMinimumWidth(110);
    bar->addWidget(m_findStatus);
    bar->addSeparator();
    add(QStringLiteral("Close"), QStyle::SP_DialogCloseButton, QStringLiteral("Bezárás"), {},
        &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_pane, 1);
}

Dialogs& PreviewWindow::dialogs()
{
    if (Dialogs* shared = m_printing.dialogs())
        return *shared;
    if (!m_ownDialogs)
        m_ownDialogs = std::make_unique<QtDialogs>();
    return *m_ownDialogs;
}

void PreviewWindow::savePdf()
{
    runGuarded(dialogs(), this, [this] {
        const QString suggested =
            AppPaths::workDir() + Text::safeFileName(m_document.documentName()) + QStringLiteral(".pdf");
        const QString file = dialogs().saveFileName(this, QStringLiteral("Mentés PDF-be"), suggested,
                                                    QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
        if (!file.isEmpty())
            m_printing.exportPdf(m_document, file);
    });
}

void PreviewWindow::print()
{
    runGuarded(dialogs(), this, [this] { m_printing.printWithDialog(m_document, this); });
}

void PreviewWindow::find()
{
    const QString text = m_findEdit->text();
    if (text.trimmed().isEmpty()) {
        m_findStatus->clear();
        return;
    }
    // A long document is read page by page: the search shows progress and can be given up.
    bool gaveUp = false;
    std::unique_ptr<Progress> progress;
    if (m_pane->pageCount() > 1)
        progress = dialogs().progress(this, QStringLiteral("Keresés…"), m_pane->pageCount());
    bool found = false;
    runGuarded(dialogs(), this, [&] {
        found = m_pane->find(text, [&](int searched) {
            gaveUp = progress && !progress->step(searched);
            return !gaveUp;
        });
    });
    progress.reset();
    m_findStatus->setText(found ? QString() : gaveUp ? QStringLiteral("Megszakítva") : QStringLiteral("Nincs találat"));
}

void PreviewWindow::showPage(int page, int pageCount)
{
    m_pageLabel->setText(QStringLiteral("%1 / %2").arg(page).arg(pageCount));
}
