#pragma once
// The bridge between the document model and QTextDocument, so QTextEdit can edit task texts.
// Every attribute the model keeps survives model -> QTextDocument -> model; what Qt has no field
// for travels in custom format properties.
#include "rtf/Document.h"
#include <QTextCharFormat>
#include <QTextDocument>

namespace rtf {

enum BridgeProperty {
    CharsetProperty = QTextFormat::UserProperty + 1,  // int, \fcharset
    OffsetProperty,        // int, vertical offset in twips
    HalfPointsProperty,    // int, exact size in half-points
    LeftIndentProperty,    // int, twips (block format)
    FirstIndentProperty,   // int, twips (block format)
    MarkFormatProperty,    // QTextFormat, attributes of the paragraph break (block format)
    PictureDataProperty,   // QByteArray (image format)
    PictureKindProperty,   // int, Picture::Kind
    PictureGeometryProperty,  // QList<int>: width, height, goal width, goal height, scale x, scale y
};

// Pixels of the text layout per twip: Qt lays out at 96 dpi, 15 twips a pixel.
inline constexpr double TwipsPerPixel = 15.0;

QTextCharFormat toQt(const CharFormat &format);
// Attributes Qt does not state (text typed into a fresh document) come from base.
CharFormat fromQt(const QTextCharFormat &format, const CharFormat &base = defaultTaskFormat());
QTextBlockFormat toQt(const ParaFormat &format);
ParaFormat fromQt(const QTextBlockFormat &format);

// Replaces the content of target with doc.
void toTextDocument(const Document &doc, QTextDocument &target);
Document fromTextDocument(const QTextDocument &source);
// A view's zoom: every font size shown is multiplied by factor while the exact sizes of the text
// stay recorded, so scaling back by 1/factor before fromTextDocument gives the unzoomed text.
void scaleFontSizes(QTextDocument &doc, double factor);

// A document ready for new task text: default font Arial 8 points, character set 238.
void prepareTaskDocument(QTextDocument &doc);

}  // namespace rtf
