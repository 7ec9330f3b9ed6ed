#include "Dialogs.h"

#include "core/AppError.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTreeView>
#include <algorithm>
#include <limits>
#include <vector>

namespace {
QWidget* owner(QWidget* parent)
{
    return parent ? parent : QApplication::activeWindow();
}

// A message box lays its whole text out before it shows; a text passed on from outside (a
// server's answer, a damaged file) is cut to what anyone reads.
QString shownText(const QString& text)
{
    constexpr qsizetype MaxShown = 2000;
    return text.size() <= MaxShown ? text : text.left(MaxShown) + QStringLiteral(" …");
}

constexpr int SizeColumn = 1;
constexpr int DateColumn = 3;

// Qt's file model writes sizes and dates in the workstation's own language (LANG), which may be
// English; the dialog shows them as the rest of it, in the program's language.
class FileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        if (index.column() == SizeColumn && !files->isDir(file))
            return QLocale().formattedDataSize(files->size(file));
        if (index.column() == DateColumn)
            return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

int execFileDialog(QFileDialog& dialog)
{
    dialog.setProxyModel(new FileColumns(&dialog));
    // Qt's own dialog sizes its date column for an English date; the Hungarian caption and
    // dates are wider. (A native dialog has no such view.)
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        details->header()->setSectionResizeMode(DateColumn, QHeaderView::ResizeToContents);
    return dialog.exec();
}

// The wait cursor alone.
class CursorProgress : public Progress {
public:
    bool step(qint64) override { return true; }

private:
    BusyCursor m_cursor;
};

class DialogProgress;
// The progress boxes of work still running (GUI thread only).
std::vector<DialogProgress*> t_running;

// A progress dialog that appears once the work has run half a second. Until then only
// paint events are let through; afterwards the dialog is modal, so its "Mégse" is the only
// thing the user can press.
class DialogProgress : public Progress {
public:
    DialogProgress(QWidget* parent, const QString& text, qint64 total) : m_text(text), m_total(total)
    {
        m_parent = parent;
        m_clock.start();
        t_running.push_back(this);
    }
    ~DialogProgress() override
    {
        t_running.erase(std::find(t_running.begin(), t_running.end(), this));
        delete m_dialog;
    }

    bool step(qint64 done) override
    {
        if (m_clock.elapsed() < ShowAfterMs) {
            if (m_sincePaint.isValid() && m_sincePaint.elapsed() < 50)
                return true;
            m_sincePaint.start();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        }
        if (!m_dialog) {
            m_dialog = new QProgressDialog(m_text, QStringLiteral("Mégse"), 0, 0, m_parent);
            m_dialog->setWindowTitle(QApplication::applicationDisplayName());
            m_dialog->setWindowModality(Qt::ApplicationModal);
            m_dialog->setMinimumDuration(0);
            m_dialog->setAutoClose(false);
            m_dialog->setAutoReset(false);
        }
        if (!m_dialog->isVisible())
            m_dialog->show();
        if (m_total > 0) {
            m_dialog->setMaximum(int(std::min<qint64>(m_total, std::numeric_limits<int>::max())));
            m_dialog->setValue(int(std::clamp<qint64>(done, 0, m_dialog->maximum())));
        }
        if (!m_sincePaint.isValid() || m_sincePaint.elapsed() >= 50) {
            m_sincePaint.start();
            QCoreApplication::processEvents();
        }
        return !m_dialog->wasCanceled();
    }

    // A message box over the work says how it ended, or asks before it goes on; the box
    // comes back with the next step.
    void hide()
    {
        if (m_dialog)
            m_dialog->hide();
    }

private:
    static constexpr int ShowAfterMs = 500;
    QPointer<QWidget> m_parent;
    QString m_text;
    qint64 m_total;
    QElapsedTimer m_clock;
    QElapsedTimer m_sincePaint;
    QProgressDialog* m_dialog = nullptr;
    BusyCursor m_cursor;
};

void hideProgress()
{
    for (DialogProgress* progress : t_running)
        progress->hide();
}

} // namespace

std::unique_ptr<Progress> Dialogs::progress(QWidget*, const QString&, qint64)
{
    return std::make_unique<CursorProgress>();
}

std::unique_ptr<Progress> Dialogs::readProgress(QWidget* parent)
{
    return progress(parent, QStringLiteral("Adatok lekérdezése…"), 0);
}

std::unique_ptr<Progress> QtDialogs::progress(QWidget* parent, const QString& text, qint64 total)
{
    return std::make_unique<DialogProgress>(owner(parent), text, total);
}

void QtDialogs::message(QWidget* parent, const QString& text)
{
    hideProgress();
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), shownText(text),
                    QMessageBox::Ok, owner(parent));
    box.exec();
}

void QtDialogs::error(QWidget* parent, const QString& text)
{
    hideProgress();
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Hiba"), shownText(text), QMessageBox::Ok,
                    owner(parent));
    box.exec();
}

bool QtDialogs::question(QWidget* parent, const QString& text, const QString& caption)
{
    hideProgress();
    QMessageBox box(QMessageBox::Question,
                    caption.isEmpty() ? QApplication::applicationDisplayName() : caption, shownText(text),
                    QMessageBox::Yes | QMessageBox::No, owner(parent));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Igen"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Nem"));
    return box.exec() == QMessageBox::Yes;
}

QString QtDialogs::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter)
{
    QFileDialog dialog(owner(parent), caption, dir, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (execFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString QtDialogs::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter, const QString& defaultSuffix)
{
    QFileDialog dialog(owner(parent), caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix.startsWith(QLatin1Char('.')) ? defaultSuffix.mid(1) : defaultSuffix);
    // Where the dialog offers several kinds of file, a name typed bare gets the chosen kind's ending.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        static const QRegularExpression firstPattern(QStringLiteral("\\*\\.(\\w+)"));
        const QRegularExpressionMatch match = firstPattern.match(filter);
        if (match.hasMatch())
            dialog.setDefaultSuffix(match.captured(1));
    });
    if (execFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

namespace {
int t_quietWithoutConnection = 0; // GUI thread only
int t_quietMissingSchema = 0;

// The server's "no such table" and "unknown column".
constexpr int NoSuchTable = 1146;
constexpr int UnknownColumn = 1054;
} // namespace

QuietWithoutConnection::QuietWithoutConnection(bool on, bool missingSchema)
    : m_on(on), m_missingSchema(missingSchema)
{
    t_quietWithoutConnection += m_on;
    t_quietMissingSchema += m_missingSchema;
}

QuietWithoutConnection::~QuietWithoutConnection()
{
    t_quietWithoutConnection -= m_on;
    t_quietMissingSchema -= m_missingSchema;
}

bool runGuarded(Dialogs& dialogs, QWidget* parent, const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const Cancelled&) {
        return false;
    } catch (const DbError& e) {
        if (t_quietWithoutConnection > 0 && e.serverCode() == DbError::NotConnected)
            return false;
        if (t_quietMissingSchema > 0 && (e.serverCode() == NoSuchTable || e.serverCode() == UnknownColumn))
            return false;
        dialogs.error(parent, e.message());
    } catch (const AppError& e) {
        dialogs.error(parent, e.message());
    } catch (const std::exception& e) {
        dialogs.error(parent, QString::fromLocal8Bit(e.what()));
    }
    return false;
}
