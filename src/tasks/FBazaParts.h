#pragma once
// The kinds of control the task editor is built of, for the files that build it.
#include "tasks/RichTextMenu.h"
#include <QComboBox>
#include <QPushButton>

namespace pyt::tasks::editorparts {

inline RichEdit *richField(QWidget *parent, const QString &name)
{
    auto *e = new RichEdit(parent);
    e->setObjectName(name);
    e->setAcceptRichText(true);
    e->setTabChangesFocus(true);
    return e;
}

inline QPushButton *listButton(QWidget *parent, const QString &name, const QString &hint)
{
    auto *b = new QPushButton(QStringLiteral("…"), parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setFixedWidth(26);
    return b;
}

inline QComboBox *lookup(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setMinimumContentsLength(12);
    return c;
}

}
