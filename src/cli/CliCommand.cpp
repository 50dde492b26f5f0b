#include "CliCommand.h"
#include <cstdio>

CliCommand::CliCommand(QString n, QString u, QString s, Run r)
    : name(std::move(n)), usage(std::move(u)), summary(std::move(s)), run(std::move(r))
{
    all().push_back(this);
}

std::vector<CliCommand *> &CliCommand::all()
{
    static std::vector<CliCommand *> list;
    return list;
}

namespace cli {
void out(const QString &text)
{
    const QByteArray b = text.toUtf8();
    fwrite(b.constData(), 1, size_t(b.size()), stdout);
}
void err(const QString &text)
{
    const QByteArray b = (text + QLatin1Char('\n')).toUtf8();
    fwrite(b.constData(), 1, size_t(b.size()), stderr);
}
QString takeOption(QStringList &args, const QString &name, const QString &def)
{
    const int i = args.indexOf(name);
    if (i < 0 || i + 1 >= args.size())
        return def;
    const QString v = args.at(i + 1);
    args.remove(i, 2);
    return v;
}
bool takeFlag(QStringList &args, const QString &name)
{
    return args.removeAll(name) > 0;
}
}
