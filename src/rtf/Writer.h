#pragma once
// Writing RTF that Windows RichEdit reads and LibreOffice opens.
#include "rtf/Document.h"
#include <QByteArray>
#include <QImage>

namespace rtf {

// {\rtf1\ansi\ansicpg1250\deff0 ...}: a font table with character sets, a colour table,
// Windows-1250 characters as \'hh, every other character as \uN?.
QByteArray write(const Document &doc);

// A picture in the device-independent bitmap form:
// "{\rtf1 {\pict\dibitmap " + BITMAPINFO and bits in lower-case hex + " }}".
QByteArray bitmapToRtf(const QImage &image);
// The BITMAPINFOHEADER + colour table + bits of an image (a BMP file without its file header).
QByteArray imageToDib(const QImage &image);
// Any kept picture as an image (null when the data do not decode).
QImage pictureImage(const Picture &picture);
// A picture that holds image as PNG, shown at its pixel size (96 dpi).
Picture pictureFromImage(const QImage &image);

}  // namespace rtf
