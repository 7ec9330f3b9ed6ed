/*
 * Shows the installed version, the build, the new version and the release notes from the Update
 * folder, and starts the downloaded installer. The constructor builds the widgets, then fills
 * them; fill runs again on each opening through resetState. fill first puts the window in its
 * "nothing offered" state and enables the start button only after the installer's SHA-256 matches
 * the version file. installerOffered and startInstaller both rely on what the last fill found.
 */
#include "UpdateWindow.h"

#include "MainWindow.h"
#include "UpdateCheck.h"
#include "core/AppError.h"
#include "ui/Controls.h"

#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// One style sheet per label gives each version its own colour at 16pt bold.
QLabel* versionLabel(const char* name, const QString& text, const QString& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(QStringLiteral("color:%1; font-size:16pt; font-weight:bold;").arg(color));
    return label;
}
} // namespace

// The form name passed to FormBase is the same key under which the window catalogue registers this
// window.
UpdateWindow::UpdateWindow(AppContext& ctx, MainWindow& main)
    : FormBase(ctx, QStringLiteral("Form52")), m_main(main)
{
    setWindowTitle(QStringLiteral("Frissítés..."));
    setFrame(Frame::Plain);
    setFixedSize(471, 477);
    buildUi();
    // The click goes through FormBase::on rather than a plain connect.
    on(m_startButton, &QPushButton::clicked, [this] { startInstaller(); });
    guard([this] { fill(); });
}

void UpdateWindow::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);

    auto* versions = new QGridLayout;
    versions->setHorizontalSpacing(12);
    auto* installed = new QLabel(QStringLiteral("Telepített verzió: "), this);
    installed->setObjectName(QStringLiteral("Label1"));
    auto* fresh = new QLabel(QStringLiteral("Új verzió: "), this);
    fresh->setObjectName(QStringLiteral("Label2"));
    // "0" and "1" are only shown until fill overwrites them from the main window.
    m_installedVersion = versionLabel("Label3", QStringLiteral("0"), QStringLiteral("#1e7b34"), this);
    m_build = versionLabel("Label5", QStringLiteral("1"), QStringLiteral("#1d2f45"), this);
    m_newVersion = versionLabel("Label4", QStringLiteral("0"), QStringLiteral("#b3261e"), this);
    versions->addWidget(installed, 0, 0);
    versions->addWidget(m_installedVersion, 0, 1);
    versions->addWidget(m_build, 0, 2);
    versions->addWidget(fresh, 1, 0);
    versions->addWidget(m_newVersion, 1, 1);
    // The empty stretching fourth column keeps the version labels packed to the left.
    versions->setColumnStretch(3, 1);
    layout->addLayout(versions);

    auto* groupLayout = new QVBoxLayout;
    QGroupBox* group =
        Controls::groupBox(QStringLiteral("GroupBox1"), QStringLiteral("Újdonságok "), this, groupLayout);
    m_notes = new QPlainTextEdit(group);
    m_notes->setObjectName(QStringLiteral("Memo1"));
    m_notes->setReadOnly(true);
    m_notes->setLineWrapMode(QPlainTextEdit::NoWrap);
    groupLayout->addWidget(m_notes);
    layout->addWidget(group, 1);

    m_startButton = new QPushButton(QStringLiteral("Telepítés indítása"), this);
    m_startButton->setObjectName(QStringLiteral("BitBtn1"));
    m_startButton->setMinimumHeight(40);
    m_startButton->setStyleSheet(
        QStringLiteral("QPushButton { background:#2f5d8a; color:white; font-size:11pt; font-weight:bold; "
                       "border-radius:4px; }"
                       "QPushButton:hover { background:#3b72a8; }"
                       "QPushButton:disabled { background:#c3ccd6; color:#6b7785; }"));
    layout->addWidget(m_startButton);
}

void UpdateWindow::fill()
{
    m_installedVersion->setText(m_main.ownVersion());
    m_build->setText(m_main.statusText(MainWindow::BuildPanel));
    m_notes->clear();
    // The button is disabled and the reason put in its tooltip before anything is read, so every
    // early return leaves no installer offered.
    m_startButton->setEnabled(false);
    m_startButton->setToolTip(QStringLiteral("Nincs ellenőrzött telepítő az Update mappában."));
    UpdateFiles files;
    try {
        // A refused name throws here; the return skips the version, the notes and the installer,
        // leaving the labels as they were.
        files = UpdateFiles::fromConfig(context().config);
    } catch (const AppError&) {
        // The start-up has reported the refused name already; nothing is offered.
        return;
    }
    const VersionInfo info = VersionInfo::read(files.versionFile);
    m_newVersion->setText(info.version);

    QFile notes(files.whatsNew);
    if (notes.open(QIODevice::ReadOnly)) {
        QString text = QString::fromUtf8(notes.readAll());
        // A leading byte-order mark would otherwise show as a stray first character in the notes.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        // Windows line ends become single newlines before the text is shown.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_notes->setPlainText(text);
    }

    m_installerPath = files.installer;
    m_installerSha256 = info.sha256;
    // The same check UpdateCheck::startInstaller repeats at launch; an empty hash in the version
    // file keeps the button disabled.
    if (UpdateCheck::verified(m_installerPath, m_installerSha256)) {
        m_startButton->setEnabled(true);
        m_startButton->setToolTip(QString());
    }
}

bool UpdateWindow::installerOffered() const
{
    // The button's state is the record of whether the last fill verified the installer.
    return m_startButton->isEnabled();
}

void UpdateWindow::startInstaller()
{
    // A missing, mismatching or unstartable installer throws here, so quitRequested is not sent
    // and the program keeps running.
    UpdateCheck::startInstaller(m_installerPath, m_installerSha256);
    Q_EMIT quitRequested();
}
