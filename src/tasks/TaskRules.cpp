#include "TaskRules.h"
#include "rtf/Reader.h"
#include "rtf/Writer.h"
#include <QDate>
#include <QDateTime>

namespace pyt::tasks {

using bank::Dataset;
using bank::DatasetState;

namespace msg {

QString completionQuestion(const QString &reason)
{
    return QStringLiteral("Niekompletne dane nie mogą zostać wpisane do bazy zadań. \n\n") + reason + QStringLiteral("\n")
        + QStringLiteral("\n") + QStringLiteral(" Czy chcesz dane uzupełnić? Odpowiedź \"Nie\" spowoduje utratę ")
        + QStringLiteral("tych danych");
}

QString eraseVariantsQuestion(const QString &typeName, const QString &question, const QStringList &variants)
{
    QString t = QStringLiteral("To zadanie ma tekst w polach wariantów odpowiedzi co nie odpowiada wybranemu teraz typowi!")
        + QStringLiteral("\n") + typeName + QStringLiteral("\n") + QStringLiteral("\n") + question;
    for (const QString &v : variants)
        t += QStringLiteral("\n") + v;
    return t + QStringLiteral("\n") + QStringLiteral("\n") + QStringLiteral("Czy tekst wariantów odpowiedzi ma zostać wykasowany?")
        + QStringLiteral("\n") + QStringLiteral("UWAGA!!! To działanie jest nieodwracalne.");
}

}

namespace {

// Plain notices of the task rules: the application title, OK only, no icon.
void showMessage(const QString &text)
{
    Prompter::current().show({Prompter::titleCaption(), text, Icon::None, Ok, Ok, true});
}

bool emptyId(const QVariant &v)
{
    return v.isNull() || v.toInt() == 0;
}

}

QString normalizedKey(const QString &key)
{
    bool on[KeyBoxModel::Count] = {};
    for (QChar c : key) {
        const int k = KeyBoxModel::indexOf(c);
        if (k >= 0)
            on[k] = true;
    }
    QString out;
    for (int k = 0; k < KeyBoxModel::Count; ++k)
        if (on[k])
            out += KeyBoxModel::letter(k);
    return out;
}

QString fieldOfLetter(QChar letter)
{
    if (letter == QLatin1Char('T'))
        return QStringLiteral("PYTANIE");
    const int k = KeyBoxModel::indexOf(letter);
    return k < 0 ? QString() : QStringLiteral("W%1").arg(k + 1);
}

TaskRules::TaskRules(TaskData data, KeyBoxModel &view) : m_data(data), m_view(view)
{
    // The data module's own handlers are connected first, so a type change has been handled
    // before TypZadania follows it.
    Dataset *q = &data.tasks;
    QObject::connect(q, &Dataset::fieldChanged, &m_context, [this](const QString &field) {
        DataChange();
        // A box highlighted for completion takes the window colour once it is filled in.
        Shade *box = field == QLatin1String("NR_TYPU")     ? &m_view.DBLookupComboBoxT
                   : field == QLatin1String("NR_AUTORA") ? &m_view.DBLookupComboBoxA
                   : field == QLatin1String("NR_DZIALU") ? &m_view.DBLookupComboBoxD
                   : field == QLatin1String("DATA")      ? &m_view.EdDataZadania
                                                         : nullptr;
        if (box && *box == Shade::Yellow) {
            *box = Shade::Window;
            m_view.notify();
        }
    });
    // Giving up a change gives the boxes back the stored key ("Cofnij zmiany", "Nie" to the store
    // question, a change with nothing in it left behind).
    QObject::connect(q, &Dataset::afterCancel, &m_context, [this] {
        DataChange();
        KasujBoxy();
        ZaznaczKlucz();
    });
    QObject::connect(q, &Dataset::afterOpen, &m_context, [this] { DataChange(); });
}

// ---- the type ----

QVariant TaskRules::typeValue(const QString &field)
{
    Dataset &q = task();
    if (!q.isOpen() || q.currentRow() < 0)
        return {};
    const QVariant type = q.value(QStringLiteral("NR_TYPU"));
    if (emptyId(type) || !m_data.types.isOpen())
        return {};
    return m_data.types.lookup(QStringLiteral("ID"), type, field);
}

int TaskRules::variantCount()
{
    return std::clamp(typeValue(QStringLiteral("ILEWARIANTOW")).toInt(), 0, int(KeyBoxModel::Count));
}

bool TaskRules::onlyOneKey()
{
    return typeValue(QStringLiteral("TYLKOJEDEN")).toInt() == 1;
}

bool TaskRules::variantsWritten()
{
    return typeValue(QStringLiteral("WARWYPISANE")).toInt() == 1;
}

QString TaskRules::plainTextOf(const QString &field)
{
    Dataset &q = task();
    if (!q.isOpen() || q.currentRow() < 0)
        return {};
    const QVariant v = q.value(field);
    return v.isNull() ? QString() : rtf::plainText(v.toByteArray());
}

// ---- the key ----

void TaskRules::ZapiszKlucz()
{
    Dataset &q = task();
    if (m_storeStopped) {
        m_storeStopped = false;  // the validation stopped this store: nothing is written
        return;
    }
    if (!q.editing())
        return;  // nothing pending: the type check has already stored the row
    const QString key = keyOfBoxes();
    q.setValue(QStringLiteral("KLUCZ"), key);
    if (keyStored)
        keyStored(q.value(QStringLiteral("ID")).toInt(), key);
}

QString TaskRules::keyOfBoxes()
{
    const int n = variantCount();
    QString key;
    for (int k = 0; k < n; ++k)
        if (m_view.checked(k))
            key += KeyBoxModel::letter(k);
    return key;
}

void TaskRules::ZaznaczKlucz()
{
    for (VariantField &v : m_view.variants)
        v.colour = Shade::Window;
    const QVariant key = task().isOpen() && task().currentRow() >= 0 ? task().value(QStringLiteral("KLUCZ")) : QVariant();
    ZaznaczanieKlucza(key.toString());
}

void TaskRules::ZaznaczanieKlucza(const QString &key)
{
    for (QChar c : key) {
        const int k = KeyBoxModel::indexOf(c);
        if (k < 0)
            continue;
        m_view.boxes[size_t(k)].checked = true;
        m_view.variants[size_t(k)].colour = Shade::Lime;
    }
    m_view.notify();
}

void TaskRules::KasujBoxy()
{
    for (KeyBox &b : m_view.boxes) {
        b.checked = false;
        b.colour = Shade::ButtonFace;
        b.hint.clear();
        b.showHint = false;
    }
    m_view.notify();
}

void TaskRules::CheckAMouseUp(int)
{
    if (onlyOneKey()) {
        const int n = variantCount();
        for (int k = 0; k < n; ++k)
            m_view.variants[size_t(k)].colour = m_view.checked(k) ? Shade::Lime : Shade::Window;
        m_view.notify();
        if (m_view.checkedCount() > 1)
            showMessage(QString::fromUtf8(msg::kOneKeyAdvice));
    }
    // A changed key is a change of the task: KLUCZ follows the boxes at once, so leaving the task
    // asks about it and giving the change up restores it.
    Dataset &q = task();
    if (q.editing() || q.edit())
        q.setValue(QStringLiteral("KLUCZ"), keyOfBoxes());
}

// ---- validation ----

bool TaskRules::PytajOUzupelnienie(const QString &reason)
{
    Message m;
    m.caption = QStringLiteral("Pytalnik");
    m.text = msg::completionQuestion(reason);
    m.icon = Icon::Warning;
    m.buttons = Yes | No;
    m.defaultButton = Yes;
    m.stayOnTop = true;
    return Prompter::current().show(m) != Yes;
}

TaskRules::Verdict TaskRules::ask(const char *reason, Shade *highlight)
{
    if (PytajOUzupelnienie(QString::fromUtf8(reason)))
        return Verdict::Drop;
    if (highlight)
        *highlight = Shade::Yellow;
    m_view.notify();
    return Verdict::Stop;
}

TaskRules::Verdict TaskRules::validate()
{
    Dataset &q = task();
    const bool forced = forcedStore();
    // 1. Type.
    if (emptyId(q.value(QStringLiteral("NR_TYPU")))) {
        if (forced)
            return Verdict::Drop;
        return ask(msg::kNoType, &m_view.DBLookupComboBoxT);
    }
    // 2. Key, for single-key types.
    if (onlyOneKey()) {
        const int n = variantCount();
        int marked = 0;
        for (int k = 0; k < n; ++k)
            marked += m_view.checked(k) ? 1 : 0;
        if (marked == 0) {
            if (forced)
                q.setValue(QStringLiteral("KLUCZ"), QStringLiteral("A"));
            else
                return ask(msg::kNoKey, nullptr);
        }
    }
    // 3. Author.
    if (!forced && emptyId(q.value(QStringLiteral("NR_AUTORA"))))
        return ask(msg::kNoAuthor, &m_view.DBLookupComboBoxA);
    // 4. Date: today, shown as a notice.
    if (q.isNull(QStringLiteral("DATA"))) {
        q.setValue(QStringLiteral("DATA"), QDateTime(QDate::currentDate(), QTime(0, 0)));
        m_view.EdDataZadania = Shade::Yellow;
        m_view.notify();
    }
    // 5. Section.
    if (!forced && emptyId(q.value(QStringLiteral("NR_DZIALU"))))
        return ask(msg::kNoSection, &m_view.DBLookupComboBoxD);
    // 6. The type check, unless it has just stored this very row.
    const bool justChecked = m_typeCheckedJustNow;
    m_typeCheckedJustNow = false;
    if (!forced && !justChecked) {
        ZmianaTypu();
        if (!q.editing())
            return Verdict::Store;  // the check erased the variants and stored the row itself
    }
    // 7. No variant text beyond the type's count is ever stored.
    for (int k = variantCount() + 1; k <= KeyBoxModel::Count; ++k) {
        const QString f = QStringLiteral("W%1").arg(k);
        if (!q.isNull(f))
            q.clearValue(f);
    }
    return Verdict::Store;
}

bool TaskRules::DanePoprawne()
{
    m_storeStopped = false;
    const Verdict v = validate();
    if (v == Verdict::Stop) {
        // The row stays open for the user to complete; the store ends without a word.
        m_storeStopped = true;
        task().abort();
    }
    return v != Verdict::Drop;
}

// ---- the type check ----

void TaskRules::ZmianaTypu()
{
    Dataset &q = task();
    const bool oneKey = onlyOneKey();
    const bool written = variantsWritten();
    // 1-2. The labels, the boxes and the fields in use.
    m_view.LabelW = QString::fromUtf8(oneKey ? msg::kOnlyOneKey : msg::kAnyKey);
    m_view.LabelO = QString::fromUtf8(written ? msg::kOwnTexts : msg::kSchemaTexts);
    const int n = variantCount();
    m_view.n = n;
    for (int k = 0; k < KeyBoxModel::Count; ++k) {
        m_view.boxes[size_t(k)].visible = k < n;
        m_view.variants[size_t(k)].visible = written && k < n;
    }
    m_view.notify();
    if (!q.isOpen() || q.currentRow() < 0)
        return;
    // 3. Variant fields with text, visible or not.
    QStringList withText;
    for (int k = 0; k < KeyBoxModel::Count; ++k) {
        const QString text = plainTextOf(QStringLiteral("W%1").arg(k + 1));
        if (!text.isEmpty())
            withText << QStringLiteral("  ") + KeyBoxModel::letter(k) + QStringLiteral("  ") + text;
    }
    int j = int(withText.size());
    const QString question = plainTextOf(QStringLiteral("PYTANIE"));
    // 4. Variants belong in the type's answer schema.
    if (!written) {
        if (question.isEmpty())
            j = 0;
        if (j > 0) {
            Message m;
            m.caption = QStringLiteral("Pytalnik");
            m.text = msg::eraseVariantsQuestion(typeValue(QStringLiteral("NAZWA")).toString(), question, withText);
            m.icon = Icon::Warning;
            m.buttons = Yes | No;
            m.defaultButton = Yes;
            if (Prompter::current().show(m) == Yes) {
                ZaznaczKlucz();
                if (!q.edit())
                    return;
                for (int k = 1; k <= KeyBoxModel::Count; ++k)
                    q.clearValue(QStringLiteral("W%1").arg(k));
                m_typeCheckedJustNow = true;
                // The user has just agreed to this store: it asks nothing more.
                bank::QuietStore quiet(m_data.switches);
                q.post();
                return;
            }
        }
    }
    // 5. Variants written out, but none has text.
    if (written) {
        if (question.isEmpty())
            j = 1;
        if (j == 0) {
            showMessage(QString::fromUtf8(msg::kNoVariantText));
            return;
        }
    }
    // 6. The type of a stored task was changed.
    const int type = q.value(QStringLiteral("NR_TYPU")).toInt();
    if (q.state() != DatasetState::Insert && type != TypZadania && TypZadania != 0)
        showMessage(QString::fromUtf8(msg::kTypeChanged));
}

void TaskRules::DataChange()
{
    Dataset &q = task();
    TypZadania = q.isOpen() && q.currentRow() >= 0 ? q.value(QStringLiteral("NR_TYPU")).toInt() : 0;
}

// ---- texts ----

void TaskRules::RTFczcionki(QChar letter)
{
    const QString field = fieldOfLetter(letter);
    Dataset &q = task();
    if (field.isEmpty() || !q.isOpen() || q.currentRow() < 0)
        return;
    const QVariant v = q.value(field);
    if (v.isNull())
        return;
    rtf::Document doc = rtf::read(v.toByteArray());
    if (doc.isEmpty())
        return;
    const rtf::CharFormat font = rtf::defaultTaskFormat();
    rtf::CharFormatChange change;
    change.font = font.font;
    change.size = font.size;
    change.charset = font.charset;
    change.bold = false;
    change.italic = false;
    change.underline = false;
    doc.applyFormat(0, doc.length(), change);
    q.setValue(field, rtf::write(doc));
}

void TaskRules::JestWstep()
{
    Dataset &q = task();
    m_view.PanelWstep = q.isOpen() && q.currentRow() >= 0 && !q.isNull(QStringLiteral("NR_GRUPY"));
    m_view.notify();
}

// ---- calls of the data module ----

void TaskRules::typeChanged()
{
    if (!forcedStore())
        ZmianaTypu();
}

void TaskRules::taskShown()
{
    // The data change of a scroll comes before the scroll's own handler: the record of the type
    // is the new task's by the time it is checked.
    DataChange();
    KasujBoxy();
    ZaznaczKlucz();
    ZmianaTypu();
    JestWstep();
}

void TaskRules::lockRefused()
{
    KasujBoxy();
    ZaznaczKlucz();
}

}
