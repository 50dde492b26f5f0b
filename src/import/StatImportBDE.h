#pragma once
// The importer of old-format banks (TFrmImport_BDE) for the desktop: the open and save dialogs,
// the progress window while the tables are copied on a thread of their own, the closing message.
// The main window runs it between closing its bank and opening the new one (ConvertOldBank).
//
//   TFrmImport_BDE imp(mainWindow);
//   const QString made = imp.ImportujStareBazy(markerFile, currentBankName);   // empty: no new bank
#include <QString>

class QWidget;

class TFrmImport_BDE {
public:
    explicit TFrmImport_BDE(QWidget *parent) : m_parent(parent) {}

    // baza: the marker file, or empty to ask for it. The new bank's full name once every table is
    // in it and the message is shown; empty when there is none (no file chosen, save cancelled,
    // a failure shown to the user, the progress window closed).
    QString ImportujStareBazy(const QString &baza, const QString &currentBank);

private:
    QWidget *m_parent;
};
