#pragma once
// The program's prompter: Qt message boxes, input boxes and file dialogs, parented to the active
// window and kept on top when the message asks for it.
#include "platform/Prompter.h"

namespace pyt {

// Qt's own texts (standard buttons, file and input dialogs) in Polish, like the rest of the
// program; false when the translation is not installed.
bool installQtTranslations();

class QtPrompter : public Prompter {
public:
    Button show(const Message &m) override;
    std::optional<QString> input(const QString &caption, const QString &prompt, const QString &value,
                                 bool password) override;
    QString chooseFile(const FileDialog &d) override;
    // Qt's font dialog has no colour: the colour dialog follows it.
    std::optional<FontChoice> chooseFont(const FontChoice &initial) override;
    void balloon(const Balloon &b) override;
};

}
