#pragma once
// Every message box, question, input box and file dialog of the program goes through one Prompter.
// The program installs the Qt one; tests install a ScriptedPrompter that states its answers and
// records the exact texts it was shown.
#include <QString>
#include <QStringList>
#include <optional>

namespace pyt {

enum class Icon { None, Information, Warning, Error, Question };

enum Button : int {
    NoButton = 0,
    Ok = 0x1,
    Cancel = 0x2,
    Yes = 0x4,
    No = 0x8,
    Abort = 0x10,
    Retry = 0x20,
    Ignore = 0x40,
    YesToAll = 0x80,
    NoToAll = 0x100,
};
using Buttons = int;

struct Message {
    QString caption;
    QString text;
    Icon icon = Icon::None;
    Buttons buttons = Ok;
    Button defaultButton = NoButton;
    bool stayOnTop = true;
};

struct FileDialog {
    enum Mode { Open, Save, Folder };
    Mode mode = Open;
    QString caption;
    QString folder;    // initial folder
    QString fileName;  // proposed name
    QString filter;    // "Bazy danych (*.FDB);;Wszystkie pliki (*)"
    QString defaultSuffix;
    bool confirmOverwrite = true;
    // When set: the filter shown first (empty: the first one), and afterwards the one chosen.
    QString *selectedFilter = nullptr;
};

// A balloon hint beside a control (its object name), gone after msecs.
struct Balloon {
    QString anchor;  // "sp_koniec": the main window's close button
    QString title;
    QString text;
    int msecs = 5000;
};

// A font dialog's choice; the colour is part of it (a font slot of a print schema has one).
struct FontChoice {
    QString family;
    int pointSize = 10;
    bool bold = false, italic = false, underline = false;
    quint32 rgb = 0;  // 0xRRGGBB
    bool operator==(const FontChoice &) const = default;
};

class Prompter {
public:
    virtual ~Prompter() = default;

    virtual Button show(const Message &m) = 0;
    // An input box; nullopt when cancelled.
    virtual std::optional<QString> input(const QString &caption, const QString &prompt,
                                         const QString &value, bool password = false) = 0;
    // A file dialog; empty when cancelled.
    virtual QString chooseFile(const FileDialog &d) = 0;
    // A font dialog preset with initial; nullopt when cancelled.
    virtual std::optional<FontChoice> chooseFont(const FontChoice &initial) { Q_UNUSED(initial); return std::nullopt; }
    // A balloon hint; it asks nothing and holds nothing up.
    virtual void balloon(const Balloon &b) { Q_UNUSED(b); }

    // The program's captions: questions, warnings and errors carry the settings section name,
    // plain notices with only an OK button the application title.
    static QString sectionCaption();  // "PytalnikMini4"
    static QString titleCaption();    // "Pytalnik Mini 4"

    void notice(const QString &text);  // title caption, OK, information
    void error(const QString &text);   // section caption, OK, error
    void warning(const QString &text); // section caption, OK, warning
    bool yesNo(const QString &text, Icon icon = Icon::Question, Button def = Yes);  // section caption
    Button yesNoCancel(const QString &text, Icon icon = Icon::Question, Button def = Yes);
    bool okCancel(const QString &text, Icon icon = Icon::Warning);

    // The process-wide prompter; the program and each test set it.
    static Prompter &current();
    static void setCurrent(Prompter *p);
};

// Answers given in order; every message shown is kept for assertions. With no scripted answer
// left, a question gets its default button (or the first of Ok, Yes) and the miss is recorded.
class ScriptedPrompter : public Prompter {
public:
    ScriptedPrompter();                 // becomes current
    ~ScriptedPrompter() override;       // restores the previous one

    Button show(const Message &m) override;
    std::optional<QString> input(const QString &caption, const QString &prompt, const QString &value,
                                 bool password) override;
    QString chooseFile(const FileDialog &d) override;
    std::optional<FontChoice> chooseFont(const FontChoice &initial) override;
    void balloon(const Balloon &b) override { balloons.append(b); }

    void answerFont(std::optional<FontChoice> f) { m_fonts.append(f); }
    void answer(Button b) { m_buttons.append(b); }
    void answerInput(std::optional<QString> v) { m_inputs.append(v); }
    // The file chosen, and the filter chosen with it (kept as it was when empty).
    void answerFile(const QString &path, const QString &filter = {}) { m_files.append(path); m_filters.append(filter); }

    QList<Message> shown;              // every message box, in order
    QStringList texts() const;         // their texts
    QList<FileDialog> dialogs;         // every file dialog, in order
    QList<FontChoice> fontDialogs;     // every font dialog's preset, in order
    QStringList inputPrompts;          // every input box prompt
    QStringList inputCaptions;         // its caption
    QStringList inputValues;           // and the value it showed
    QList<Balloon> balloons;           // every balloon hint, in order
    int unanswered = 0;                // questions asked with no scripted answer left

private:
    QList<Button> m_buttons;
    QList<std::optional<QString>> m_inputs;
    QStringList m_files;
    QStringList m_filters;
    QList<std::optional<FontChoice>> m_fonts;
    Prompter *m_previous;
};

// A message that stops an operation; the top-level handler shows it (section caption, error icon).
class UserError : public std::exception {
public:
    explicit UserError(QString text, QString caption = Prompter::sectionCaption())
        : m_text(std::move(text)), m_caption(std::move(caption)), m_utf8(m_text.toUtf8()) {}
    const QString &text() const { return m_text; }
    const QString &caption() const { return m_caption; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text, m_caption;
    QByteArray m_utf8;
};

}
