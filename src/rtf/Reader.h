#pragma once
// Reading RTF as Windows RichEdit and Word write it (and LibreOffice, and plain text).
#include "rtf/Document.h"
#include <QByteArrayView>

namespace rtf {

struct ReadOptions {
    // Attributes of text that names no font or size: the control's default, the task font.
    CharFormat defaultFormat = defaultTaskFormat();
};

// True when the bytes start (after white space) with "{\rtf". Anything else is read as plain
// Windows-1250 text, one paragraph per line, as the edit control does with non-RTF input.
bool isRtf(QByteArrayView data);

// Never fails: damaged input gives whatever text could be recovered.
Document read(QByteArrayView data, const ReadOptions &options = {});

// The plain text of read(data).plainText(), straight from the bytes without building the document.
QString plainText(QByteArrayView data);

}  // namespace rtf
