#pragma once
// The page model of a banded report: elements placed in millimetres on one detail band, the band
// printed once per data row, and the page it is printed on. prepare() (ReportEngine.h) turns a
// report and its rows into prepared pages; ReportRenderer.h draws those on screen, to PDF and to
// images, so that preview and print come from the same pages.
//
// Positions and sizes are millimetres, font sizes points, colours decimal integers
// red + 256 x green + 65536 x blue.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

namespace report {

enum class ElementKind {
    Label,     // fixed text
    DataText,  // the value of a column of the printed row
    Image,     // a picture file
    DataImage, // a picture file named by a column of the printed row
    Shape,     // rectangle, circle or line
};

enum class HAlign { Left, Right, Centre };
enum class VAlign { Top, Centre, Bottom };
// Where a long line may break: only at spaces (a longer word stays whole), or at any character.
enum class WrapStyle { AtSpaces, Anywhere };
enum class ShapeKind { Rectangle, Circle, HorizontalLine, VerticalLine };
enum class Orientation { Portrait, Landscape };

// Lines drawn on the sides of an element's box.
struct Frame {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.25; // mm
    int color = 0;

    void setAll(bool on) { left = top = right = bottom = on; }
    bool any() const { return left || top || right || bottom; }
};

struct Element {
    ElementKind kind = ElementKind::Label;
    QString name;
    // Box on the band, mm from the band's top left corner.
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool visible = true;

    QString text;   // Label: the text printed
    QString column; // DataText, DataImage: column of the data row
    // Image: the picture, as the report's picture resolver understands it. A picture that cannot
    // be read is left out of the page; callers that must refuse it check it with cachedImage().
    QString picture;

    QString fontFace;     // as stored; resolveFontFamily() maps it to an installed family
    double fontSize = 10; // points
    bool bold = false;
    int fontColor = 0;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true; // break lines that are wider than the box
    WrapStyle wrapStyle = WrapStyle::Anywhere;
    // Text rotation in tenths of a degree, counter-clockwise about the box centre; near a quarter
    // turn the lines run along the box's height.
    int rotation = 0;

    bool transparent = true; // else the box is filled with backColor
    int backColor = 0xFFFFFF;
    Frame frame;
    // Texts: the box follows its text (with word wrap only the height follows; a right-aligned box
    // keeps its right edge, a centred one its middle; rotated texts keep their box). Pictures: the
    // box takes the picture's size at 96 dpi.
    bool autoSize = false;
    bool stretch = false; // pictures: stretched to the box, else drawn at 96 dpi and cut at the box

    ShapeKind shape = ShapeKind::Rectangle;
    double penWidth = 0.25; // mm, shapes
    int penColor = 0;

    QRectF rect() const { return QRectF(left, top, width, height); }
    void setRect(const QRectF& r);

    static Element label(const QString& name, const QRectF& rect, const QString& text);
    static Element dataText(const QString& name, const QRectF& rect, const QString& column);
    static Element image(const QString& name, const QRectF& rect, const QString& picture);
    static Element dataImage(const QString& name, const QRectF& rect, const QString& column);
    static Element shapeElement(const QString& name, const QRectF& rect, ShapeKind shape);
};

// The rows a report prints.
class ReportData {
public:
    virtual ~ReportData() = default;
    virtual int rowCount() const = 0;
    // Value of the named column in row `row` (0-based); an empty text for an unknown column.
    virtual QString value(int row, const QString& column) const = 0;
};

// Rows held in memory, columns looked up by name without regard to case.
class TableData : public ReportData {
public:
    explicit TableData(const QStringList& columns, const QList<QStringList>& rows = {});
    void appendRow(const QStringList& row);
    int rowCount() const override { return int(m_rows.size()); }
    QString value(int row, const QString& column) const override;

private:
    QStringList m_columns;
    QList<QStringList> m_rows;
};

// What a band hook sees: the row about to print (before) or just handled (after), and the band's
// elements. Changes to the elements stay for the following rows of the same prepare() run.
struct BandEvent {
    int row = 0;
    int rowCount = 0;
    QList<Element>& elements;
    // Before the band: set to false to leave this row out. After: whether the band printed.
    bool print = true;
    // After the band: start a new page before the next band. Preset by the page-break rule.
    bool newPage = false;

    Element* element(const QString& name);
};

using BandHook = std::function<void(BandEvent&)>;

struct Margins {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
};

// A picture drawn behind every band (the scanned blank form), stretched to `rect` (mm, from the
// band's top left corner); an empty rect means the page's size.
struct BackgroundPicture {
    QString file;
    QRectF rect;
    bool visible = false;
};

struct Report {
    // Paper width and length as named (portrait); landscape swaps them on the page.
    QSizeF paperSize{210, 297};
    Orientation orientation = Orientation::Portrait;
    Margins margins;
    // Added to the position of everything on the band, the background picture included.
    QPointF offset;
    BackgroundPicture background;

    // Height of the detail band; 0 or less: the page's height inside the margins.
    double bandHeight = 0;
    // Page-break rule: false starts a new page after every row but the last; true lets bands
    // follow each other on a page as far as the page's height allows.
    bool pageHold = false;

    QList<Element> elements; // in drawing order
    BandHook beforeBand;
    BandHook afterBand;
    // Turns a picture name (Image::picture, a DataImage's value) into a file path; as is when unset.
    std::function<QString(const QString&)> resolvePicture;

    QSizeF pageSize() const;
    double effectiveBandHeight() const;
    Element* element(const QString& name);
};

// Colour of a stored decimal colour value (red + 256 x green + 65536 x blue). The few system colour
// values a form designer may store (high bit set) map to their usual colours; others to black.
QColor colorFromInt(qint64 value);

} // namespace report
