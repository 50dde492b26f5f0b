#pragma once
// Private to fb/: the client library's master interface and status handling.
#include "Error.h"
#include <firebird/Interface.h>

namespace fb::detail {

Firebird::IMaster *master();
Firebird::IUtil *util();
Firebird::IProvider *provider();

// A status wrapper that throws FbException; run() turns it into fb::Error.
class Status : public Firebird::ThrowStatusWrapper {
public:
    Status() : Firebird::ThrowStatusWrapper(master()->getStatus()) {}
    ~Status() { dispose(); }
};

[[noreturn]] void raise(const Firebird::FbException &e);

template <class F>
auto run(F &&f)
{
    try {
        Status st;
        return f(&st);
    } catch (const Firebird::FbException &e) {
        raise(e);
    }
}

}
