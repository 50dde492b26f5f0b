#pragma once
// The one error type of the Firebird layer: the server's own text plus its codes.
#include <QString>
#include <stdexcept>

namespace fb {

class Error : public std::runtime_error {
public:
    Error(const QString &text, int sqlCode = 0, long gdsCode = 0);
    const QString &text() const { return m_text; }
    int sqlCode() const { return m_sqlCode; }
    long gdsCode() const { return m_gdsCode; }  // first isc_* code of the status vector

private:
    QString m_text;
    int m_sqlCode;
    long m_gdsCode;
};

// What a server error means for the user: another user's lock on the row, a right the user lacks,
// or the connection to the server gone (the server stopped, the network down); Other for the rest.
enum class Failure { Other, Locked, NoPermission, ConnectionLost };
Failure failureOf(const Error &e);

}
