#pragma once
// What one print run is asked to do. The caller (the main window, the key-in, the import, the
// preview window, the command line) fills it in and hands it to the run; the run takes where its
// output goes from here and from nothing else.

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace printing {

struct PrintRequest {
    // Show a preview instead of printing; nothing is saved.
    bool _Preview = false;
    // Print the print rows already there without processing them again: only the preview
    // window's print button sets it. Every other run empties the print rows first.
    bool fromPreview = false;
    // The form picture takes part in building the page (shown in the preview).
    bool _PreviewFormImg = false;
    // The form picture is printed on the paper with the data.
    bool _QRI000Prt = false;
    // Write the pages to this PDF file instead of printing. The file is replaced only by a
    // complete PDF; it must not be the database, the settings, an input of the run or a file
    // that is not a PDF.
    QString pdfFile;
    // Print on this printer instead of the template's.
    QString printerOverride;
    // Further options of the print job (name, value), e.g. job-hold-until.
    QList<std::pair<QString, QString>> jobOptions;
    // Files the run reads (a rows file): never replaced by the PDF.
    QStringList protectedFiles;
    // The key-in source rows (ITEM_NO) this run prints, whose print records are written after
    // it; empty: every key-in source row.
    QList<int> recordItems;
};

} // namespace printing
