#pragma once
// Printing a rendered PDF file through the print system (CUPS).
//
// The PDF page is already the sheet in its final size and orientation. The job asks for media of
// exactly that size and for no scaling, and adds no rotation of its own: a page on larger media would
// be centred, and a requested orientation turns an already turned page once more.

#include "PrintError.h"
#include "Printers.h"

#include <QList>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <utility>

namespace print {

struct PrintJob {
    QString printer;
    QString pdfFile;
    QString title;     // the job's name in the queue; the file's name when empty
    QSizeF pageSizeMm; // width and height of the PDF page, as printed
    int copies = 1;
    PaperBin bin;                                   // the automatic bin unless set
    QList<std::pair<QString, QString>> moreOptions; // further job options, e.g. job-hold-until
};

// The media name for a sheet of exactly this size: the standard name when the size is one
// (iso_a4_210x297mm), else a custom name (custom_203x89mm_203x89mm).
QString mediaName(const QSizeF& sizeMm);

// Sends the job and returns the print system's job id. Throws PrintError naming the printer and
// carrying the print system's message when the job is refused.
int submitPdf(const PrintJob& job);

// The job's attributes as the print system recorded them, each as text (several values separated
// by commas), e.g. "copies" -> "2", "media" -> "custom_203x89mm_203x89mm", "job-state" -> "completed".
QMap<QString, QString> jobAttributes(int jobId);

} // namespace print
