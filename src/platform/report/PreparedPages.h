#pragma once
// Prepared pages: what prepare() makes of a report and its rows, ready to be drawn on any device.
// Every operation is resolved (text broken into lines, final font, box and alignment) and placed
// in millimetres from the page's top left corner.

#include "ReportModel.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace report {

enum class OpKind : quint8 {
    Fill,  // rect filled with `color`
    Text,  // text lines in rect; style = index into PageResources::styles
    Image, // picture in rect; image = index into PageResources::images
    Frame, // lines on the sides of rect given by `sides`
    Shape, // shape in rect
};

enum FrameSide : quint8 { SideLeft = 1, SideTop = 2, SideRight = 4, SideBottom = 8 };

struct DrawOp {
    QRectF rect;         // mm on the page
    QString text;        // Text: the lines, separated by '\n'
    int index = -1;      // Text: style; Image: image
    QRgb color = 0;      // Fill, Frame, Shape: colour
    QRgb fill = 0;       // Shape: fill colour when `filled`
    float lineWidth = 0; // Frame, Shape: pen width in mm
    qint16 rotation = 0; // Text: tenths of a degree counter-clockwise about the rect's centre
    OpKind kind = OpKind::Fill;
    HAlign hAlign = HAlign::Left;           // Text
    VAlign vAlign = VAlign::Top;            // Text
    quint8 sides = 0;                       // Frame: FrameSide bits
    ShapeKind shape = ShapeKind::Rectangle; // Shape
    bool stretch = true;                    // Image: stretched to rect, else drawn at 96 dpi and cut at rect
    bool filled = false;                    // Shape
};

struct TextStyle {
    QFont font; // point size, for a device at its own resolution
    QColor color;
};

// Fonts and pictures the operations of a report's pages refer to.
struct PageResources {
    std::vector<TextStyle> styles;
    std::vector<QImage> images;
};

struct PreparedPage {
    std::vector<DrawOp> ops;
};

struct PreparedReport {
    QSizeF pageSize; // mm
    std::vector<PreparedPage> pages;
    PageResources resources;

    int pageCount() const { return int(pages.size()); }
};

} // namespace report
