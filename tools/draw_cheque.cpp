// Draws the blank cheque that the demo template uses as its form picture:
// a 203 x 89 mm Taiwan bank cheque of a made-up bank, written as a PNG.
//
// Usage: draw_cheque OUTPUT.png        (run with QT_QPA_PLATFORM=offscreen)
//
// Every coordinate below is in millimetres from the top left corner of the form. The print
// items of db/demo/100_demo_cheque.sql are placed with the same numbers, so a change here
// must be made there too.
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTextStream>

#include <cmath>

namespace {

constexpr double kFormWidthMm = 203.0;
constexpr double kFormLengthMm = 89.0;
// At 200 dpi one millimetre is 200 / 25.4, about 7.874 pixels, so the 203 x 89 mm form becomes
// 1598 x 701 pixels after rounding.
constexpr double kDpi = 200.0;
constexpr double kPxPerMm = kDpi / 25.4;

// Families are requested by name; if one is not installed, Qt substitutes another font and the
// text metrics change.
const QString kKai = QStringLiteral("AR PL UKai TW");
const QString kMing = QStringLiteral("AR PL UMing TW");
const QString kMono = QStringLiteral("DejaVu Sans Mono");

const QColor kInk(18, 72, 84);        // printed labels and lines
const QColor kPaleInk(120, 165, 170); // guide lines and small print
const QColor kPattern(196, 222, 218); // background guilloche

double px(double mm) {
    return mm * kPxPerMm;
}
// Takes left, top, width and height, all in millimetres, in the same order as QRectF.
QRectF mmRect(double left, double top, double width, double height) {
    return QRectF(px(left), px(top), px(width), px(height));
}

QFont makeFont(const QString& family, double points, bool bold = false) {
    QFont font(family);
    // Point sizes become pixel sizes at the image's resolution: 12 pt is 12 * 200 / 72 = 33.3,
    // rounded to 33 pixels, so text keeps its printed size whatever the screen's dpi.
    font.setPixelSize(int(std::lround(points * kDpi / 72.0)));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void drawText(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, int flags,
              const QColor& colour = kInk) {
    p.setFont(font);
    p.setPen(colour);
    p.drawText(rect, flags, text);
}

void drawLine(QPainter& p, double x1, double y1, double x2, double y2, double widthMm,
              Qt::PenStyle style = Qt::SolidLine, const QColor& colour = kInk) {
    // Flat caps end the line exactly at its end points, instead of extending it by half the pen
    // width.
    QPen pen(colour, px(widthMm), style, Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(QPointF(px(x1), px(y1)), QPointF(px(x2), px(y2)));
}

// Tinted paper with a fine wave pattern, a thin double border and a faint watermark.
void drawBackground(QPainter& p) {
    QLinearGradient tint(0, 0, px(kFormWidthMm), px(kFormLengthMm));
    tint.setColorAt(0.0, QColor(234, 245, 240));
    tint.setColorAt(1.0, QColor(226, 238, 246));
    p.fillRect(mmRect(0, 0, kFormWidthMm, kFormLengthMm), tint);

    p.setPen(QPen(kPattern, px(0.15)));
    for (int band = 0; band < 9; ++band) {
        QPainterPath wave;
        // Nine bands start at 8 mm and lie 9 mm apart, so the last one is at 80 mm; each swings
        // 2.2 mm above and below its base.
        const double base = 8.0 + band * 9.0;
        for (double x = 0; x <= kFormWidthMm; x += 1.0) {
            // Shifting the phase by 0.7 radians per band keeps neighbouring waves from lining up.
            const double y = base + 2.2 * std::sin(x / 9.0 + band * 0.7);
            const QPointF point(px(x), px(y));
            // The exact comparison holds because x starts at exactly 0, and the first point must
            // begin the path rather than join it.
            if (x == 0)
                wave.moveTo(point);
            else
                wave.lineTo(point);
        }
        p.drawPath(wave);
    }

    // The watermark is rotated about a point 4 mm below the form's centre; restore returns the
    // painter unrotated for all later drawing.
    p.save();
    p.translate(px(kFormWidthMm / 2), px(kFormLengthMm / 2 + 4));
    p.rotate(-12);
    // The rectangle is centred on the translated origin, so the text is centred on that point.
    drawText(p, mmRect(-70, -12, 140, 24), QStringLiteral("範例 SPECIMEN"), makeFont(kMing, 46),
             Qt::AlignCenter, QColor(214, 232, 230));
    p.restore();

    // With no brush, the rounded rectangles draw only outlines over the pattern.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, px(0.5)));
    // The outer border is inset 2.5 mm on every side and the inner one 3.5 mm, so each size is the
    // form minus twice the inset.
    p.drawRoundedRect(mmRect(2.5, 2.5, kFormWidthMm - 5, kFormLengthMm - 5), px(2), px(2));
    p.setPen(QPen(kPaleInk, px(0.2)));
    p.drawRoundedRect(mmRect(3.5, 3.5, kFormWidthMm - 7, kFormLengthMm - 7), px(1.5), px(1.5));
}

// Bank name, branch, title, cheque number and account number.
void drawHeader(QPainter& p) {
    drawText(p, mmRect(9, 4, 72, 8), QStringLiteral("青嵐範例商業銀行"), makeFont(kKai, 18, true),
             Qt::AlignLeft | Qt::AlignVCenter);
    drawText(p, mmRect(9, 12.5, 90, 4.5), QStringLiteral("示範分行　　付款地：臺北市信義區"),
             makeFont(kMing, 9), Qt::AlignLeft | Qt::AlignVCenter);
    drawText(p, mmRect(82, 4, 42, 9), QStringLiteral("支　　票"), makeFont(kKai, 22, true), Qt::AlignCenter);

    const QFont label = makeFont(kMing, 9);
    const QFont number = makeFont(kMono, 11);
    drawText(p, mmRect(138, 5, 17, 4.5), QStringLiteral("支票號碼"), label, Qt::AlignLeft | Qt::AlignVCenter);
    drawText(p, mmRect(156, 4.5, 40, 5.5), QStringLiteral("QL 0000001"), number,
             Qt::AlignLeft | Qt::AlignVCenter, QColor(150, 30, 30));
    drawText(p, mmRect(138, 10.5, 17, 4.5), QStringLiteral("帳　　號"), label,
             Qt::AlignLeft | Qt::AlignVCenter);
    drawText(p, mmRect(156, 10, 40, 5.5), QStringLiteral("0012-345678-9"), number,
             Qt::AlignLeft | Qt::AlignVCenter);
}

// 中華民國 [year 125-147] 年 [month 152-164] 月 [day 169-181] 日, centred on y 23.75.
void drawDate(QPainter& p) {
    const QFont font = makeFont(kKai, 12);
    const int flags = Qt::AlignCenter;
    drawText(p, mmRect(108, 20, 17, 7.5), QStringLiteral("中華民國"), font, flags);
    drawText(p, mmRect(147, 20, 5, 7.5), QStringLiteral("年"), font, flags);
    drawText(p, mmRect(164, 20, 5, 7.5), QStringLiteral("月"), font, flags);
    drawText(p, mmRect(181, 20, 5, 7.5), QStringLiteral("日"), font, flags);
    // The dotted guides under the year, month and day gaps sit at the bottom of the 7.5 mm text
    // row: 20 + 7.5 = 27.5.
    for (const auto& [from, to] : {std::pair{125.0, 147.0}, {152.0, 164.0}, {169.0, 181.0}})
        drawLine(p, from, 27.5, to, 27.5, 0.2, Qt::DotLine);
}

// 憑票支付 ____ 或來人 (payee line y 39.5) and 新臺幣 ____ (amount line y 51.5).
void drawPayeeAndAmount(QPainter& p) {
    const QFont font = makeFont(kKai, 13);
    drawText(p, mmRect(9, 31, 20, 8.5), QStringLiteral("憑票支付"), font, Qt::AlignLeft | Qt::AlignVCenter);
    drawLine(p, 29, 39.5, 140, 39.5, 0.3);
    drawText(p, mmRect(141, 31, 14, 8.5), QStringLiteral("或來人"), makeFont(kKai, 12),
             Qt::AlignLeft | Qt::AlignVCenter);

    drawText(p, mmRect(9, 43, 16, 8.5), QStringLiteral("新臺幣"), font, Qt::AlignLeft | Qt::AlignVCenter);
    drawLine(p, 25, 51.5, 196, 51.5, 0.3);
}

// 附註 ____ (memo line y 64) and the nine amount boxes: x 128.5 + 7.5 i, y 58.5-66.5.
void drawMemoAndDigitBoxes(QPainter& p) {
    drawText(p, mmRect(9, 57, 9, 7), QStringLiteral("附註"), makeFont(kKai, 11),
             Qt::AlignLeft | Qt::AlignVCenter);
    drawLine(p, 18, 64, 110, 64, 0.2);

    drawText(p, mmRect(116, 58.5, 12, 8), QStringLiteral("金額"), makeFont(kKai, 11),
             Qt::AlignLeft | Qt::AlignVCenter);
    const QStringList units = {QStringLiteral("億"),   QStringLiteral("仟萬"), QStringLiteral("佰萬"),
                               QStringLiteral("拾萬"), QStringLiteral("萬"),   QStringLiteral("仟"),
                               QStringLiteral("佰"),   QStringLiteral("拾"),   QStringLiteral("元")};
    const QFont small = makeFont(kMing, 7);
    // The brush is set before the loop so each box is filled pale under its outline, and it is
    // cleared after so that later shapes stay unfilled.
    p.setBrush(QColor(250, 253, 252));
    for (int i = 0; i < units.size(); ++i) {
        // Nine boxes 7.5 mm wide starting at 128.5 end at 128.5 + 9 * 7.5 = 196 mm, the same right
        // edge as the amount line.
        const double left = 128.5 + 7.5 * i;
        drawText(p, mmRect(left, 55, 7.5, 3.5), units[i], small, Qt::AlignCenter);
        // The pen is set again on each pass because drawText replaces it with a plain pen in the
        // label colour.
        p.setPen(QPen(kInk, px(0.25)));
        p.drawRect(mmRect(left, 58.5, 7.5, 8));
    }
    p.setBrush(Qt::NoBrush);
}

// Small print on the left, the drawer's signature box on the right (x 118-196, y 68.5-79.5).
void drawFooter(QPainter& p) {
    const QFont small = makeFont(kMing, 8);
    drawText(p, mmRect(9, 69, 105, 4), QStringLiteral("付款行：青嵐範例商業銀行示範分行（銀行代號 998）"),
             small, Qt::AlignLeft | Qt::AlignVCenter, kPaleInk.darker(140));
    drawText(p, mmRect(9, 73.5, 105, 4), QStringLiteral("本支票請於發票日起一年內提示付款"), small,
             Qt::AlignLeft | Qt::AlignVCenter, kPaleInk.darker(140));

    p.setPen(QPen(kPaleInk, px(0.25), Qt::DashLine));
    // The signature box draws as an outline only because the brush was cleared by the earlier
    // drawing steps.
    p.drawRect(mmRect(118, 68.5, 78, 11));
    drawText(p, mmRect(119.5, 69, 20, 4), QStringLiteral("發票人簽章"), small,
             Qt::AlignLeft | Qt::AlignVCenter);
}

// A symbol of the magnetic code line, drawn as blocks: 'T' bank routing, 'O' on-us.
double drawCodeSymbol(QPainter& p, char kind, double x, double top, double height) {
    // The blocks are filled with no outline; the brush is cleared afterwards so that later
    // outlines are not filled.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    if (kind == 'T') {
        p.drawRect(mmRect(x, top, 0.6, height));
        p.drawRect(mmRect(x + 1.0, top, 1.0, height * 0.35));
        p.drawRect(mmRect(x + 1.0, top + height * 0.65, 1.0, height * 0.35));
    } else {
        p.drawRect(mmRect(x, top, 1.0, height * 0.6));
        p.drawRect(mmRect(x + 1.2, top, 1.0, height * 0.6));
        p.drawRect(mmRect(x + 0.2, top + height * 0.75, 1.8, height * 0.25));
    }
    p.setBrush(Qt::NoBrush);
    // Each symbol takes 3 mm, and the return value is where the next item starts.
    return x + 3.0;
}

// The code line at the bottom: cheque number, bank and branch, account.
void drawCodeLine(QPainter& p) {
    // A pale band covers 4 to 199 mm across and 80.3 to 85.2 mm down, inside the outer border's
    // bottom edge at 86.5 mm.
    p.fillRect(mmRect(4, 80.3, kFormWidthMm - 8, 4.9), QColor(248, 251, 250));
    const QFont font = makeFont(kMono, 12);
    const QFontMetricsF metrics(font);
    const double top = 80.85;
    const double height = 3.8;
    // x is the running position in millimetres, shared by the digits lambda and the symbol calls.
    double x = 40;
    const auto digits = [&](const QString& text) {
        drawText(p, mmRect(x, 80.3, 60, 4.9), text, font, Qt::AlignLeft | Qt::AlignVCenter,
                 QColor(40, 40, 40));
        // The text's advance in pixels is turned back into millimetres and a 0.8 mm gap is added;
        // the 60 mm rectangle is only a drawing area and does not move x.
        x += metrics.horizontalAdvance(text) / kPxPerMm + 0.8;
    };
    x = drawCodeSymbol(p, 'O', x, top, height);
    digits(QStringLiteral("0000001"));
    // The extra 3 mm after a closing symbol separates the fields: cheque number, bank and branch,
    // and account.
    x = drawCodeSymbol(p, 'O', x, top, height) + 3;
    x = drawCodeSymbol(p, 'T', x, top, height);
    digits(QStringLiteral("9980012"));
    x = drawCodeSymbol(p, 'T', x, top, height) + 3;
    digits(QStringLiteral("0012345678"));
    drawCodeSymbol(p, 'O', x, top, height);
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    // A wrong argument count returns 2, which keeps it apart from the 1 returned for a failed
    // write.
    if (argc != 2) {
        QTextStream(stderr) << "usage: draw_cheque OUTPUT.png\n";
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);

    QImage image(int(std::lround(px(kFormWidthMm))), int(std::lround(px(kFormLengthMm))),
                 QImage::Format_RGB32);
    // Dots per metre carry the 200 dpi into the PNG: 200 / 0.0254 rounds to 7874, so programs that
    // honour it size the image at 203 x 89 mm.
    const int dotsPerMetre = int(std::lround(kDpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    // A new QImage's pixels are uninitialised, so the image is filled white before painting.
    image.fill(Qt::white);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawBackground(painter);
    drawHeader(painter);
    drawDate(painter);
    drawPayeeAndAmount(painter);
    drawMemoAndDigitBoxes(painter);
    drawFooter(painter);
    drawCodeLine(painter);
    // The painter is ended before saving so that all drawing is finished in the image.
    painter.end();

    // The output's directory is created first, so a path into a directory that does not exist yet
    // can still be saved.
    QDir().mkpath(QFileInfo(output).absolutePath());
    // Quality 9 asks for strong compression; PNG stays lossless either way.
    if (!image.save(output, "PNG", 9)) {
        QTextStream(stderr) << "draw_cheque: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
