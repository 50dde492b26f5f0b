#pragma once
// The help pages lie beside the program (help/<context>.html, help/index.html for the contents);
// the "Pomoc" buttons of the windows open theirs in the browser.
#include "platform/Paths.h"
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace pyt {

// False when the page is missing or cannot be opened.
inline bool openHelpPage(int context)
{
    const QString page = shippedFolder() + QStringLiteral("/help/")
        + (context > 0 ? QString::number(context) : QStringLiteral("index")) + QStringLiteral(".html");
    return QFileInfo::exists(page) && QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

inline const QString HelpNotAvailable = QStringLiteral("Ta część programu nie jest jeszcze dostępna.");

}
