/*
 * Builds the file-dialog filter strings: the picture filter is assembled from the image formats Qt
 * can read at run time, and the others are constants gathered into one list.
 */
#include "FileFilters.h"
#include <QImageReader>

namespace pyt::filters {

QString PictureAdd()
{
    QStringList patterns;
    for (const QByteArray &suffix : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(suffix).toLower();
    patterns.removeDuplicates();
    return QStringLiteral("Ilustracje (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(");;") + PictureBitmap
        + QStringLiteral(";;") + PictureJpeg + QStringLiteral(";;") + All;
}

QStringList everyFilter()
{
    return {PictureAdd(), PictureExportBitmap, PictureExportJpeg, BankOpen,     BankNew,         BackupSource,
            BackupFile,   RestoreSource,       RestoreTarget,     OldBankOpen,  OldBankSave,     TaskImport,
            TextDocument, CsvDocument,         Statistics,        TestOpen,     TestKey,         TestKeys,
            RtfDocument,  RtfIntroduction};
}

}
