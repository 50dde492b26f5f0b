#include "TestSupport.h"
#include <QTcpSocket>

namespace testsupport {

QString binDir() { return qEnvironmentVariable("PYTALNIK_BIN_DIR"); }
QString sourceDir() { return qEnvironmentVariable("PYTALNIK_SOURCE_DIR"); }

Server server()
{
    return {qEnvironmentVariable("PYTALNIK_TEST_SERVER"), qEnvironmentVariable("PYTALNIK_TEST_SYSDBA_PASSWORD")};
}

QString serverMissingReason()
{
    const Server s = server();
    const QString how = QStringLiteral(
        " Start one with: bash scripts/fbserver.sh start /tmp/pyt-fbserver masterkey1; then export "
        "PYTALNIK_TEST_SERVER=127.0.0.1 PYTALNIK_TEST_SYSDBA_PASSWORD=masterkey1");
    if (!s.available())
        return QStringLiteral("PYTALNIK_TEST_SERVER is not set.") + how;
    QTcpSocket sock;
    sock.connectToHost(s.address, 3050);
    if (!sock.waitForConnected(2000))
        return QStringLiteral("No Firebird server answers on %1:3050.").arg(s.address) + how;
    return {};
}

}
