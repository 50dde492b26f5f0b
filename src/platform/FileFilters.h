#pragma once
// Every filter the program gives a file dialog, in one place and in Qt's form: entries
// "Name (*.ext *.ext2)" joined by ";;", one entry per kind of file. The dialogs match the patterns
// without regard to case, so "*.bmp" finds a.bmp and B.BMP alike.
//
//   FileDialog d;
//   d.filter = filters::PictureAdd();   // "Ilustracje (*.bmp *.jpg …);;Bitmapa (*.bmp);;…"
#include <QString>
#include <QStringList>

namespace pyt::filters {

inline const QString All = QStringLiteral("Wszystkie (*)");

// Pictures of tasks and groups: to add, every kind the program can read (it stores BMP or JPEG);
// to export, the kind the picture is stored in.
QString PictureAdd();
inline const QString PictureBitmap = QStringLiteral("Bitmapa (*.bmp)");
inline const QString PictureJpeg = QStringLiteral("Plik skompresowany (*.jpg *.jpeg)");
inline const QString PictureExportBitmap = PictureBitmap + QStringLiteral(";;") + All;
inline const QString PictureExportJpeg = QStringLiteral("Obraz skompresowany (*.jpg *.jpeg);;") + All;

// Banks.
inline const QString BankOpen = QStringLiteral("Baza Pytalnik (*.fdb);;Baza Pytalnik wcześniejszych wersji (*.ptx)");
inline const QString BankNew = QStringLiteral("Baza Pytalnik (*.fdb)");
inline const QString BackupSource = QStringLiteral("Baza danych (*.fdb)");
inline const QString BackupFile = QStringLiteral("Backup Bazy danych (*.fbk)");
inline const QString RestoreSource = QStringLiteral("Backup Pytalnik (*.fbk)");
inline const QString RestoreTarget = QStringLiteral("Backup Pytalnik (*.fdb)");
inline const QString OldBankOpen = QStringLiteral("Pytalnik (*.ptx)");
inline const QString OldBankSave = QStringLiteral("Baza danych (*.fdb)");

// Text files: the task import, statistics, the test's files and exports.
inline const QString TaskImport = QStringLiteral("Text (*.txt);;Lista (*.csv);;") + All;
inline const QString TextDocument = QStringLiteral("Dokument tekstowy (*.txt)");
inline const QString CsvDocument = QStringLiteral("Dokument tekstowy (*.csv)");
inline const QString Statistics = QStringLiteral("Pliki tekstowe (*.txt *.csv);;") + All;
inline const QString TestOpen = QStringLiteral("Schemat testu lub zwykły tekst (*.Schemat_testu *.txt *.csv)");
inline const QString TestKey = QStringLiteral("Kompletny klucz testu (*.Schemat_testu)");
inline const QString TestPlainKey = QStringLiteral("Wybór zadań / przeplot (*.txt)");
inline const QString TestKeys = TestKey + QStringLiteral(";;") + TestPlainKey;
inline const QString RtfDocument = QStringLiteral("Dokument (*.rtf)");
inline const QString RtfIntroduction = QStringLiteral("Dokument sformatowany (*.rtf);;") + All;

// Every filter above, as the dialogs get them.
QStringList everyFilter();

}
