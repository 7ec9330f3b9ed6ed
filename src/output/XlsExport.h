#pragma once

#include "XlsWriter.h"

#include <QString>

class FormBase;
class PagedQueryModel;
class Progress;

// How one window's "XLS mentés" button differs from the others.
struct SaveXlsOptions {
    // The window adds ".xls" to the chosen name itself (never a second one: "lista.XLS"
    // stays as it is). Otherwise the name is used as the save dialog returns it; the
    // dialog adds ".xls" to a name typed without extension.
    bool appendXls = false;
    // The success message names the written file: "XLS mentése sikerült! " and a
    // carriage return before it; otherwise it is "XLS mentése sikerült!".
    bool namesFile = false;
};

// The "XLS mentés" button: asks for the file name (cancelling does nothing), writes the
// header and every row of the list's statement, whichever row the grid has selected and
// however far it has scrolled, then shows the success message. A list not searched yet,
// a database error or a file that cannot be written goes to the error dialog, and no
// success message follows. True when the file was written.
bool saveGridAsXls(FormBase& window, const PagedQueryModel& list, const SaveXlsOptions& options = {});

// The success message for a written file.
QString xlsSavedMessage(const SaveXlsOptions& options, const QString& fileName);

// The list's columns as the file shows them (its hidden columns left out).
QVector<XlsWriter::Column> xlsColumnsOf(const PagedQueryModel& list);

// How the rows reach the file. Bytes: as the server sends them, without a QVariant or a
// QString per value, wherever every column's type allows it; the file is the same.
enum class XlsRows { Bytes, Variants };
// Writes every row of the list into writer, from the first row, one pass by key, stepping
// progress. Returns the way it went. Throws AppError (Cancelled when the user cancelled).
XlsRows writeListRows(const PagedQueryModel& list, XlsWriter& writer, Progress& progress,
                      XlsRows how = XlsRows::Bytes);
