// Writes the help document as PDF: make_help_pdf SOURCE.md OUT.pdf (run by the build).

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char** argv) {
    // QGuiApplication is made before the argument count is checked, so Qt's own options are
    // already taken out of argc and argv. It also has to exist before fonts or the PDF writer are
    // used.
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_help_pdf SOURCE.md OUT.pdf\n");
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument doc;
    // The default font is set before the Markdown is parsed, so every text without a font of its
    // own gets this CJK family at 11 points.
    doc.setDefaultFont(QFont("Noto Sans CJK TC", 11));
    // The source bytes are always decoded as UTF-8, while both paths are decoded in the local
    // 8-bit encoding.
    doc.setMarkdown(QString::fromUtf8(source.readAll()));
    QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    pdf.setTitle("Quillon 入門");
    pdf.setCreator("Quillon");
    doc.print(&pdf);
    return 0;
}
