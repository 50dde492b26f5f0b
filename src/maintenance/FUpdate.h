#pragma once
// The update window "Aktualizacje programu": the offer of a new program or database-server
// release, below the main window, not modal. Its tag says what is offered (0 the program, 1 the
// server). The update check (UpdateCheck) creates it and carries out the download it asks for.
#include "maintenance/StatUpdate.h"
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace pyt::maintenance {

class UpdateHost;

class TFormUpdate : public QDialog {
    Q_OBJECT
public:
    // Placed with its top at the main window's bottom edge, its left edge at 0.
    TFormUpdate(const UpdateOffer &offer, UpdateHost &host, QWidget *mainWindow);

    QLabel *Label1, *Image1, *Label2;
    QProgressBar *ProgressBar1;
    QPushButton *ButtonAutoUpdate, *ButtonWWW, *ButtonNieOTejWersji, *ButtonOffAU, *ButtonClose;

    int tag() const { return m_offer.tag; }
    const UpdateOffer &offer() const { return m_offer; }

    // ButtonOffAU's caption by the tick of the menu item.
    void setOffCaption();
    // The package transfer has started: the bar shows, the buttons but ButtonClose are disabled.
    void downloadStarted();
    // 0..10000 by bytes; a moving bar while the size is unknown.
    void showProgress(qint64 received, qint64 total);

Q_SIGNALS:
    void downloadRequested();  // ButtonAutoUpdate
    void closed();             // the window is closing (it is released afterwards)

protected:
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;

private:
    void announceClose();
    void ButtonNieOTejWersjiClick();
    void ButtonOffAUClick();

    UpdateOffer m_offer;
    UpdateHost &m_host;
    bool m_closing = false;
};

namespace updcaption {
inline const QString Window = QStringLiteral("Aktualizacje programu");
inline const QString AutoUpdate = QStringLiteral("Pobierz i zainstaluj aktualizację");
inline const QString WWW = QStringLiteral("Pokaż stronę internetową  programu");
inline const QString NieOTejWersji = QStringLiteral("Nie przypominaj mi więcej o tej wersji");
inline const QString OffAU = QStringLiteral("Wyłącz opcję automatycznego powiadamiania o aktualizacjach");
inline const QString OnAU = QStringLiteral("Włącz opcję automatycznego powiadamiania o aktualizacjach");
inline const QString Close = QStringLiteral("Zamknij to okno");
}

}
