#pragma once
// What the main window asks of parts that later releases add: the closing housekeeping of the
// bank (backups), the update window, the installer, the windows it opens. An empty hook means the
// part is not there yet.
#include <QString>
#include <functional>

class QWidget;

namespace pyt {

struct MainHooks {
    // For a local bank: the automatic backup when due, then the temporary copy removed.
    std::function<void(const QString &bankName)> closingHousekeeping;
    // The update window is closed when it is open.
    std::function<void()> closeUpdateWindow;
    // Starts the downloaded installer (the program then ends).
    std::function<bool(const QString &program, const QStringList &arguments)> startInstaller;
    // The task editor shows task id (PokazZadanie); false when it is not there.
    std::function<bool(int id)> showTask;
    // Converts an old-format bank whose marker file is given.
    std::function<void(const QString &markerFile)> convertOldBank;
};

MainHooks &mainHooks();

}
