/*
 * Builds the path of a shipped help page from a context number and opens it in the system's
 * browser; openHelpPage only returns false on failure, while showHelpPage tells the user through
 * the current Prompter.
 */
#include "HelpPages.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace pyt {

QString helpPage(int context)
{
    // A context of zero or below maps to index.html; 600 gives help/600.html under the shipped
    // folder.
    return shippedFolder() + QStringLiteral("/help/")
        + (context > 0 ? QString::number(context) : QStringLiteral("index")) + QStringLiteral(".html");
}

bool openHelpPage(int context)
{
    const QString page = helpPage(context);
    return QFileInfo::exists(page) && QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

void showHelpPage(int context)
{
    const QString page = helpPage(context);
    if (!QFileInfo::exists(page))
        Prompter::current().error(QStringLiteral("Nie znaleziono strony pomocy:\n") + page);
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
        Prompter::current().error(QStringLiteral("Nie udało się otworzyć strony pomocy w przeglądarce:\n") + page);
}

}
