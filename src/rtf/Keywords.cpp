/*
 * Maps RTF control-word spellings to the reader's keyword kinds through a fixed open-addressing
 * hash table that is built at compile time. Each entry of the spelling list is hashed into a
 * power-of-two array of slots, and a collision moves it on to the next free slot. lookupKeyword
 * follows the same probe sequence and stops at the first empty slot. Several spellings can share
 * one kind, such as all the underline styles or the skipped destinations.
 */
#include "rtf/Keywords.h"
#include <array>
#include <utility>

namespace rtf::detail {

namespace {

// The order here only matters when two spellings collide: the earlier one takes the home slot. A
// spelling listed twice would always be found at its first entry.
constexpr std::pair<std::string_view, Kw> table[] = {
    {"rtf", Kw::Rtf}, {"urtf", Kw::Rtf}, {"fonttbl", Kw::FontTable}, {"colortbl", Kw::ColorTable},
    {"pict", Kw::Pict}, {"shppict", Kw::ShpPict}, {"nonshppict", Kw::NonShpPict},
    {"fldinst", Kw::FldInst}, {"fldrslt", Kw::FldRslt}, {"field", Kw::Field}, {"upr", Kw::Upr},
    {"ud", Kw::Ud},
    // Destinations whose content is not document text.
    {"stylesheet", Kw::SkipDest}, {"info", Kw::SkipDest}, {"header", Kw::SkipDest},
    {"headerl", Kw::SkipDest}, {"headerr", Kw::SkipDest}, {"headerf", Kw::SkipDest},
    {"footer", Kw::SkipDest}, {"footerl", Kw::SkipDest}, {"footerr", Kw::SkipDest},
    {"footerf", Kw::SkipDest}, {"footnote", Kw::SkipDest}, {"listtext", Kw::SkipDest},
    {"pntext", Kw::SkipDest}, {"pntxta", Kw::SkipDest}, {"pntxtb", Kw::SkipDest},
    {"objdata", Kw::SkipDest}, {"listtable", Kw::SkipDest}, {"listoverridetable", Kw::SkipDest},
    {"revtbl", Kw::SkipDest}, {"rsidtbl", Kw::SkipDest}, {"generator", Kw::SkipDest},
    {"filetbl", Kw::SkipDest}, {"xe", Kw::SkipDest}, {"tc", Kw::SkipDest}, {"txe", Kw::SkipDest},
    {"rxe", Kw::SkipDest}, {"annotation", Kw::SkipDest}, {"atnid", Kw::SkipDest},
    {"atnauthor", Kw::SkipDest}, {"template", Kw::SkipDest}, {"themedata", Kw::SkipDest},
    {"colorschememapping", Kw::SkipDest}, {"latentstyles", Kw::SkipDest},
    {"datastore", Kw::SkipDest}, {"xmlnstbl", Kw::SkipDest}, {"author", Kw::SkipDest},
    {"operator", Kw::SkipDest}, {"title", Kw::SkipDest}, {"subject", Kw::SkipDest},
    {"keywords", Kw::SkipDest}, {"comment", Kw::SkipDest}, {"doccomm", Kw::SkipDest},
    {"bkmkstart", Kw::SkipDest}, {"bkmkend", Kw::SkipDest}, {"ftnsep", Kw::SkipDest},
    {"ftnsepc", Kw::SkipDest}, {"ftncn", Kw::SkipDest}, {"aftnsep", Kw::SkipDest},
    {"aftnsepc", Kw::SkipDest}, {"aftncn", Kw::SkipDest}, {"pn", Kw::SkipDest},
    {"par", Kw::Par}, {"line", Kw::Line}, {"tab", Kw::Tab}, {"cell", Kw::Cell},
    {"nestcell", Kw::Cell}, {"sect", Kw::Sect}, {"emdash", Kw::EmDash}, {"endash", Kw::EnDash},
    {"emspace", Kw::EmSpace}, {"enspace", Kw::EnSpace}, {"qmspace", Kw::QmSpace},
    {"bullet", Kw::Bullet}, {"lquote", Kw::LQuote}, {"rquote", Kw::RQuote},
    {"ldblquote", Kw::LDblQuote}, {"rdblquote", Kw::RDblQuote}, {"zwj", Kw::Zwj},
    {"zwnj", Kw::Zwnj}, {"ltrmark", Kw::LtrMark}, {"rtlmark", Kw::RtlMark}, {"u", Kw::U},
    {"bin", Kw::Bin},
    {"ansi", Kw::Ansi}, {"mac", Kw::Mac}, {"pc", Kw::Pc}, {"pca", Kw::Pca},
    {"ansicpg", Kw::AnsiCpg}, {"deff", Kw::Deff}, {"uc", Kw::Uc},
    {"plain", Kw::Plain}, {"b", Kw::B}, {"i", Kw::I}, {"ul", Kw::Ul}, {"ulnone", Kw::UlNone},
    {"uld", Kw::Ul}, {"uldb", Kw::Ul}, {"ulw", Kw::Ul}, {"ulwave", Kw::Ul}, {"uldash", Kw::Ul},
    {"uldashd", Kw::Ul}, {"uldashdd", Kw::Ul}, {"ulhwave", Kw::Ul}, {"ulth", Kw::Ul},
    {"ulthd", Kw::Ul}, {"ulthdash", Kw::Ul}, {"ululdbwave", Kw::Ul}, {"ulldash", Kw::Ul},
    {"f", Kw::F}, {"fs", Kw::Fs}, {"cf", Kw::Cf}, {"up", Kw::Up}, {"dn", Kw::Dn},
    {"super", Kw::Super}, {"sub", Kw::Sub}, {"nosupersub", Kw::NoSuperSub},
    {"pard", Kw::Pard}, {"li", Kw::Li}, {"fi", Kw::Fi}, {"ql", Kw::Ql}, {"qc", Kw::Qc},
    {"qr", Kw::Qr}, {"qj", Kw::Qj}, {"keep", Kw::Keep}, {"keepn", Kw::KeepN}, {"column", Kw::Column},
    {"page", Kw::Page}, {"paperw", Kw::PaperW}, {"paperh", Kw::PaperH}, {"margl", Kw::MargL},
    {"margr", Kw::MargR}, {"margt", Kw::MargT}, {"margb", Kw::MargB}, {"landscape", Kw::Landscape},
    {"sectd", Kw::Sectd}, {"cols", Kw::Cols}, {"colsx", Kw::ColsX}, {"linebetcol", Kw::LineBetCol},
    {"fcharset", Kw::FCharset}, {"red", Kw::Red}, {"green", Kw::Green}, {"blue", Kw::Blue},
    {"picw", Kw::PicW}, {"pich", Kw::PicH}, {"picwgoal", Kw::PicWGoal},
    {"pichgoal", Kw::PicHGoal}, {"picscalex", Kw::PicScaleX}, {"picscaley", Kw::PicScaleY},
    {"pngblip", Kw::PngBlip}, {"jpegblip", Kw::JpegBlip}, {"dibitmap", Kw::DiBitmap},
    {"wbitmap", Kw::OtherPictKind}, {"wmetafile", Kw::OtherPictKind},
    {"emfblip", Kw::OtherPictKind}, {"macpict", Kw::OtherPictKind},
    {"pmmetafile", Kw::OtherPictKind},
};

// The bucket count must stay a power of two, because indices are reduced with the mask Slots - 1
// rather than with a modulo. It must also stay well above the number of entries, so that free
// slots remain and every probe loop ends.
constexpr size_t Slots = 1024;

// Combines each byte into a 32-bit state by xor and then multiply. Unsigned wraparound keeps it
// well defined in a constexpr context, so the compile-time table and the run-time lookup land on
// the same slots.
constexpr quint32 hashWord(std::string_view w)
{
    quint32 h = 2166136261u;
    for (char c : w)
        h = (h ^ quint8(c)) * 16777619u;
    return h;
}

// An empty string_view marks a free slot, so the spelling list must not contain an empty word.
// Kinds start value-initialised, which is Kw::Unknown, the first enumerator.
struct Table {
    std::array<std::string_view, Slots> words{};
    std::array<Kw, Slots> kinds{};
    constexpr Table()
    {
        for (const auto &[w, k] : table) {
            size_t i = hashWord(w) & (Slots - 1);
            while (!words[i].empty())
                i = (i + 1) & (Slots - 1);
            words[i] = w;
            kinds[i] = k;
        }
    }
};

// The table is built during compilation. If it ever had more entries than slots, the probe loop
// could not finish and the build would fail.
constexpr Table lookup;

}  // namespace

// The match is exact and case-sensitive. A word with no entry, including the empty view the
// tokenizer passes for words longer than 32 letters, reaches an empty slot and returns Unknown.
Kw lookupKeyword(std::string_view word)
{
    size_t i = hashWord(word) & (Slots - 1);
    while (!lookup.words[i].empty()) {
        if (lookup.words[i] == word)
            return lookup.kinds[i];
        i = (i + 1) & (Slots - 1);
    }
    return Kw::Unknown;
}

}  // namespace rtf::detail
