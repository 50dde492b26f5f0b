#pragma once
// The control words the reader acts on, looked up by a small perfect-enough hash table.
#include <QtGlobal>
#include <string_view>

namespace rtf::detail {

enum class Kw : quint8 {
    Unknown,
    // destinations
    Rtf, FontTable, ColorTable, Pict, ShpPict, NonShpPict, FldInst, FldRslt, Field, Upr, Ud, SkipDest,
    // text
    Par, Line, Tab, Cell, Sect, EmDash, EnDash, EmSpace, EnSpace, QmSpace, Bullet, LQuote, RQuote,
    LDblQuote, RDblQuote, Zwj, Zwnj, LtrMark, RtlMark, U, Bin,
    // document
    Ansi, Mac, Pc, Pca, AnsiCpg, Deff, Uc,
    // character
    Plain, B, I, Ul, UlNone, F, Fs, Cf, Up, Dn, Super, Sub, NoSuperSub,
    // paragraph
    Pard, Li, Fi, Ql, Qc, Qr, Qj, Keep, KeepN, Column, Page,
    // page setup (section and document)
    PaperW, PaperH, MargL, MargR, MargT, MargB, Landscape, Sectd, Cols, ColsX, LineBetCol,
    // tables of fonts and colours
    FCharset, Red, Green, Blue,
    // pictures
    PicW, PicH, PicWGoal, PicHGoal, PicScaleX, PicScaleY, PngBlip, JpegBlip, DiBitmap, OtherPictKind,
};

Kw lookupKeyword(std::string_view word);

}  // namespace rtf::detail
