/*
 * Routes every message box, input box, file and font dialog through one process-wide Prompter
 * pointer, which starts at a silent fallback that answers with defaults. The shorthand methods
 * build a Message with the right caption, icon and buttons and pass it to the virtual show.
 * ScriptedPrompter installs itself on construction, reinstates the prompter it found on
 * destruction, answers from queues filled beforehand and records everything it is shown.
 */
#include "Prompter.h"

namespace pyt {

namespace {

// Without a window system (the command-line tool) questions get their default answer.
class SilentPrompter : public Prompter {
public:
    Button show(const Message &m) override
    {
        if (m.defaultButton != NoButton)
            return m.defaultButton;
        // With no default button: No if offered, else Cancel, else Ok; so a Yes|No question
        // without a default answers No.
        return (m.buttons & No) ? No : (m.buttons & Cancel) ? Cancel : Ok;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &, bool) override { return std::nullopt; }
    QString chooseFile(const FileDialog &) override { return {}; }
};

Prompter *&currentSlot()
{
    static SilentPrompter silent;
    // Function-local statics start the slot at the silent prompter; setCurrent stores the pointer
    // without taking ownership.
    static Prompter *p = &silent;
    return p;
}

}

QString Prompter::sectionCaption() { return QStringLiteral("PytalnikMini4"); }
QString Prompter::titleCaption() { return QStringLiteral("Pytalnik Mini 4"); }

Prompter &Prompter::current() { return *currentSlot(); }
void Prompter::setCurrent(Prompter *p) { currentSlot() = p; }

void Prompter::notice(const QString &text)
{
    show({titleCaption(), text, Icon::Information, Ok, Ok});
}
void Prompter::error(const QString &text)
{
    show({sectionCaption(), text, Icon::Error, Ok, Ok});
}
void Prompter::warning(const QString &text)
{
    show({sectionCaption(), text, Icon::Warning, Ok, Ok});
}
bool Prompter::yesNo(const QString &text, Icon icon, Button def)
{
    return show({sectionCaption(), text, icon, Yes | No, def}) == Yes;
}
Button Prompter::yesNoCancel(const QString &text, Icon icon, Button def)
{
    return show({sectionCaption(), text, icon, Yes | No | Cancel, def});
}
bool Prompter::okCancel(const QString &text, Icon icon)
{
    return show({sectionCaption(), text, icon, Ok | Cancel, Ok}) == Ok;
}

// m_previous is read before setCurrent, so nested scripted prompters restore correctly only when
// destroyed in reverse order.
ScriptedPrompter::ScriptedPrompter() : m_previous(&Prompter::current())
{
    Prompter::setCurrent(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    Prompter::setCurrent(m_previous);
}

Button ScriptedPrompter::show(const Message &m)
{
    shown.append(m);
    // Plain OK messages neither take a scripted answer nor count as unanswered: answer(No), then
    // error(), then yesNo() gives No to yesNo.
    if (!m_buttons.isEmpty() && m.buttons != Ok)
        return m_buttons.takeFirst();
    if (m.buttons == Ok)
        return Ok;
    ++unanswered;
    if (m.defaultButton != NoButton)
        return m.defaultButton;
    return (m.buttons & Ok) ? Ok : Yes;
}

std::optional<QString> ScriptedPrompter::input(const QString &caption, const QString &prompt, const QString &value, bool)
{
    inputPrompts.append(prompt);
    inputCaptions.append(caption);
    inputValues.append(value);
    if (m_inputs.isEmpty()) {
        ++unanswered;
        // An unscripted input box answers with the value it showed, as if accepted unchanged.
        return value;
    }
    return m_inputs.takeFirst();
}

QString ScriptedPrompter::chooseFile(const FileDialog &d)
{
    dialogs.append(d);
    if (m_files.isEmpty()) {
        ++unanswered;
        return {};
    }
    // answerFile queues files and filters in pairs, so they are taken together.
    const QString filter = m_filters.takeFirst();
    if (d.selectedFilter && !filter.isEmpty())
        *d.selectedFilter = filter;
    return m_files.takeFirst();
}

QStringList ScriptedPrompter::texts() const
{
    QStringList t;
    for (const auto &m : shown)
        t.append(m.text);
    return t;
}

}

namespace pyt {
std::optional<FontChoice> ScriptedPrompter::chooseFont(const FontChoice &initial)
{
    fontDialogs.append(initial);
    if (m_fonts.isEmpty()) {
        ++unanswered;
        return std::nullopt;
    }
    return m_fonts.takeFirst();
}
}
