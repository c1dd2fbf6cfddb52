/*
 * Turns a symbol name into the one-character text that the Material Icons font draws as an icon.
 * The names sit in one constant hash, built on first use. lookup() searches it and hands back a
 * whole entry, and glyph() goes through lookup() and converts the code point to text, while has()
 * and names() ask the hash directly. A name without an entry still yields a drawable character,
 * the fallback, and is logged once. The objects hold no data of their own here; what changes at
 * run time is the set of names already warned about, kept inside glyph().
 */
#include "Design/Symbols.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSet>

namespace {

// Symbol names used by the screens (as written for the platform symbol set)
// and the Material Icons glyph drawn for each, with its code point in the
// Material Icons font shipped by Debian (fonts-material-design-icons-iconfont).
const QHash<QString, Symbols::Glyph> &table()
{
    // Built on the first call and shared by later ones; the language makes the initialisation of a
    // local static happen once even if several threads arrive together. Each key has to be unique,
    // because a hash keeps one entry per key and a repeated line would silently lose a mapping.
    // The two halves of a value have to be changed together: glyph() draws the code point and
    // never reads the Material name, so editing the name alone changes nothing on screen. The
    // mapping cannot be reversed, as several symbols share a glyph: "sparkle" and "sparkles" both
    // give 0xe65f.
    static const QHash<QString, Symbols::Glyph> t = {
                {QStringLiteral("applelogo"), {QStringLiteral("laptop_mac"), 0xe320}},
                {QStringLiteral("archivebox"), {QStringLiteral("archive"), 0xe149}},
                {QStringLiteral("arrow.clockwise"), {QStringLiteral("refresh"), 0xe5d5}},
                {QStringLiteral("arrow.down.circle.fill"), {QStringLiteral("arrow_circle_down"), 0xf181}},
                {QStringLiteral("arrow.down.doc.fill"), {QStringLiteral("file_download"), 0xe2c4}},
                {QStringLiteral("arrow.left.arrow.right"), {QStringLiteral("compare_arrows"), 0xe915}},
                {QStringLiteral("arrow.right"), {QStringLiteral("arrow_forward"), 0xe5c8}},
                {QStringLiteral("arrow.triangle.2.circlepath"), {QStringLiteral("sync"), 0xe627}},
                {QStringLiteral("arrow.triangle.branch"), {QStringLiteral("call_split"), 0xe0b6}},
                {QStringLiteral("arrow.triangle.merge"), {QStringLiteral("merge_type"), 0xe252}},
                {QStringLiteral("arrow.triangle.pull"), {QStringLiteral("call_merge"), 0xe0b3}},
                {QStringLiteral("arrow.triangle.swap"), {QStringLiteral("swap_horiz"), 0xe8d4}},
                {QStringLiteral("arrow.up"), {QStringLiteral("arrow_upward"), 0xe5d8}},
                {QStringLiteral("arrow.up.and.down"), {QStringLiteral("unfold_more"), 0xe5d7}},
                {QStringLiteral("arrow.up.circle"), {QStringLiteral("arrow_circle_up"), 0xf182}},
                {QStringLiteral("arrow.up.forward.app"), {QStringLiteral("open_in_new"), 0xe89e}},
                {QStringLiteral("arrow.up.forward.app.fill"), {QStringLiteral("open_in_new"), 0xe89e}},
                {QStringLiteral("arrow.up.forward.circle"), {QStringLiteral("north_east"), 0xf1e1}},
                {QStringLiteral("arrow.up.forward.circle.fill"), {QStringLiteral("north_east"), 0xf1e1}},
                {QStringLiteral("arrow.up.right"), {QStringLiteral("north_east"), 0xf1e1}},
                {QStringLiteral("arrow.up.right.square"), {QStringLiteral("open_in_new"), 0xe89e}},
                {QStringLiteral("arrow.uturn.backward"), {QStringLiteral("undo"), 0xe166}},
                {QStringLiteral("at"), {QStringLiteral("alternate_email"), 0xe0e6}},
                {QStringLiteral("book"), {QStringLiteral("book"), 0xe865}},
                {QStringLiteral("bell"), {QStringLiteral("notifications_none"), 0xe7f5}},
                {QStringLiteral("bell.slash"), {QStringLiteral("notifications_off"), 0xe7f6}},
                {QStringLiteral("bubble.left.and.text.bubble.right"), {QStringLiteral("forum"), 0xe0bf}},
                {QStringLiteral("calendar"), {QStringLiteral("calendar_today"), 0xe935}},
                {QStringLiteral("camera"), {QStringLiteral("photo_camera"), 0xe412}},
                {QStringLiteral("checklist"), {QStringLiteral("checklist"), 0xe6b1}},
                {QStringLiteral("checkmark"), {QStringLiteral("check"), 0xe5ca}},
                {QStringLiteral("checkmark.circle"), {QStringLiteral("check_circle_outline"), 0xe92d}},
                {QStringLiteral("checkmark.circle.fill"), {QStringLiteral("check_circle"), 0xe86c}},
                {QStringLiteral("checkmark.seal"), {QStringLiteral("verified"), 0xef76}},
                {QStringLiteral("checkmark.shield"), {QStringLiteral("verified_user"), 0xe8e8}},
                {QStringLiteral("chevron.down"), {QStringLiteral("expand_more"), 0xe5cf}},
                {QStringLiteral("chevron.left"), {QStringLiteral("chevron_left"), 0xe5cb}},
                {QStringLiteral("chevron.left.forwardslash.chevron.right"), {QStringLiteral("code"), 0xe86f}},
                {QStringLiteral("chevron.right"), {QStringLiteral("chevron_right"), 0xe5cc}},
                {QStringLiteral("chevron.up"), {QStringLiteral("expand_less"), 0xe5ce}},
                {QStringLiteral("circle"), {QStringLiteral("circle"), 0xef4a}},
                {QStringLiteral("circle.dashed.inset.filled"), {QStringLiteral("pending"), 0xef64}},
                {QStringLiteral("circle.hexagongrid"), {QStringLiteral("hive"), 0xeaa6}},
                {QStringLiteral("clock"), {QStringLiteral("schedule"), 0xe8b5}},
                {QStringLiteral("capsule.tophalf.filled"), {QStringLiteral("view_day"), 0xe8ed}},
                {QStringLiteral("clock.arrow.circlepath"), {QStringLiteral("history"), 0xe889}},
                {QStringLiteral("clock.badge.checkmark"), {QStringLiteral("alarm_on"), 0xe858}},
                {QStringLiteral("command"), {QStringLiteral("keyboard_command_key"), 0xeae7}},
                {QStringLiteral("cursorarrow.click.2"), {QStringLiteral("ads_click"), 0xe762}},
                {QStringLiteral("cursorarrow.rays"), {QStringLiteral("mouse"), 0xe323}},
                {QStringLiteral("desktopcomputer"), {QStringLiteral("desktop_windows"), 0xe30c}},
                {QStringLiteral("diamond"), {QStringLiteral("diamond"), 0xead5}},
                {QStringLiteral("doc"), {QStringLiteral("description"), 0xe873}},
                {QStringLiteral("doc.badge.plus"), {QStringLiteral("note_add"), 0xe89c}},
                {QStringLiteral("doc.on.doc"), {QStringLiteral("content_copy"), 0xe14d}},
                {QStringLiteral("doc.text"), {QStringLiteral("description"), 0xe873}},
                {QStringLiteral("doc.text.magnifyingglass"), {QStringLiteral("find_in_page"), 0xe880}},
                {QStringLiteral("dollarsign.circle"), {QStringLiteral("monetization_on"), 0xe263}},
                {QStringLiteral("ellipsis"), {QStringLiteral("more_horiz"), 0xe5d3}},
                {QStringLiteral("equal.circle"), {QStringLiteral("drag_handle"), 0xe25d}},
                {QStringLiteral("exclamationmark.circle"), {QStringLiteral("error_outline"), 0xe001}},
                {QStringLiteral("exclamationmark.circle.fill"), {QStringLiteral("error"), 0xe000}},
                {QStringLiteral("exclamationmark.shield.fill"), {QStringLiteral("gpp_maybe"), 0xf014}},
                {QStringLiteral("exclamationmark.triangle"), {QStringLiteral("warning_amber"), 0xf083}},
                {QStringLiteral("exclamationmark.triangle.fill"), {QStringLiteral("warning"), 0xe002}},
                {QStringLiteral("externaldrive"), {QStringLiteral("storage"), 0xe1db}},
                {QStringLiteral("eye"), {QStringLiteral("visibility"), 0xe8f4}},
                {QStringLiteral("eye.slash"), {QStringLiteral("visibility_off"), 0xe8f5}},
                {QStringLiteral("flag.2.crossed"), {QStringLiteral("sports_score"), 0xf06e}},
                {QStringLiteral("folder"), {QStringLiteral("folder_open"), 0xe2c8}},
                {QStringLiteral("folder.badge.plus"), {QStringLiteral("create_new_folder"), 0xe2cc}},
                {QStringLiteral("folder.badge.questionmark"), {QStringLiteral("rule_folder"), 0xf1c9}},
                {QStringLiteral("folder.fill"), {QStringLiteral("folder"), 0xe2c7}},
                {QStringLiteral("forward.fill"), {QStringLiteral("fast_forward"), 0xe01f}},
                {QStringLiteral("gauge.with.dots.needle.33percent"), {QStringLiteral("speed"), 0xe9e4}},
                {QStringLiteral("gauge.with.dots.needle.67percent"), {QStringLiteral("speed"), 0xe9e4}},
                {QStringLiteral("gearshape"), {QStringLiteral("settings"), 0xe8b8}},
                {QStringLiteral("globe"), {QStringLiteral("language"), 0xe894}},
                {QStringLiteral("hand.raised"), {QStringLiteral("pan_tool"), 0xe925}},
                {QStringLiteral("hand.raised.fill"), {QStringLiteral("pan_tool"), 0xe925}},
                {QStringLiteral("hand.raised.slash"), {QStringLiteral("do_not_touch"), 0xf1b0}},
                {QStringLiteral("hexagon"), {QStringLiteral("hexagon"), 0xeb39}},
                {QStringLiteral("hourglass"), {QStringLiteral("hourglass_empty"), 0xe88b}},
                {QStringLiteral("info"), {QStringLiteral("info_outline"), 0xe88f}},
                {QStringLiteral("info.circle"), {QStringLiteral("info"), 0xe88e}},
                {QStringLiteral("ipad"), {QStringLiteral("tablet_mac"), 0xe331}},
                {QStringLiteral("iphone"), {QStringLiteral("smartphone"), 0xe32c}},
                {QStringLiteral("key.fill"), {QStringLiteral("vpn_key"), 0xe0da}},
                {QStringLiteral("keyboard"), {QStringLiteral("keyboard"), 0xe312}},
                {QStringLiteral("ladybug"), {QStringLiteral("bug_report"), 0xe868}},
                {QStringLiteral("laptopcomputer"), {QStringLiteral("laptop"), 0xe31e}},
                {QStringLiteral("link"), {QStringLiteral("link"), 0xe157}},
                {QStringLiteral("list.bullet.clipboard"), {QStringLiteral("assignment"), 0xe85d}},
                {QStringLiteral("list.bullet.clipboard.fill"), {QStringLiteral("assignment"), 0xe85d}},
                {QStringLiteral("list.bullet.rectangle"), {QStringLiteral("list_alt"), 0xe0ee}},
                {QStringLiteral("lock.fill"), {QStringLiteral("lock"), 0xe897}},
                {QStringLiteral("macwindow"), {QStringLiteral("web_asset"), 0xe069}},
                {QStringLiteral("macwindow.on.rectangle"), {QStringLiteral("picture_in_picture"), 0xe8aa}},
                {QStringLiteral("magnifyingglass"), {QStringLiteral("search"), 0xe8b6}},
                {QStringLiteral("mic"), {QStringLiteral("mic_none"), 0xe02a}},
                {QStringLiteral("mic.fill"), {QStringLiteral("mic"), 0xe029}},
                {QStringLiteral("mic.slash"), {QStringLiteral("mic_off"), 0xe02b}},
                {QStringLiteral("minus"), {QStringLiteral("remove"), 0xe15b}},
                {QStringLiteral("moon.zzz"), {QStringLiteral("bedtime"), 0xef44}},
                {QStringLiteral("network"), {QStringLiteral("lan"), 0xeb2f}},
                {QStringLiteral("nosign"), {QStringLiteral("block"), 0xe14b}},
                {QStringLiteral("paintbrush.fill"), {QStringLiteral("brush"), 0xe3ae}},
                {QStringLiteral("paperplane.fill"), {QStringLiteral("send"), 0xe163}},
                {QStringLiteral("pause"), {QStringLiteral("pause"), 0xe034}},
                {QStringLiteral("pause.circle"), {QStringLiteral("pause_circle_outline"), 0xe036}},
                {QStringLiteral("pencil"), {QStringLiteral("edit"), 0xe3c9}},
                {QStringLiteral("person"), {QStringLiteral("person"), 0xe7fd}},
                {QStringLiteral("person.2"), {QStringLiteral("people"), 0xe7fb}},
                {QStringLiteral("person.2.wave.2"), {QStringLiteral("record_voice_over"), 0xe91f}},
                {QStringLiteral("person.3.sequence"), {QStringLiteral("groups"), 0xf233}},
                {QStringLiteral("person.badge.plus"), {QStringLiteral("person_add"), 0xe7fe}},
                {QStringLiteral("person.crop.circle.badge.checkmark"), {QStringLiteral("how_to_reg"), 0xe174}},
                {QStringLiteral("photo.on.rectangle.angled"), {QStringLiteral("photo_library"), 0xe413}},
                {QStringLiteral("play.fill"), {QStringLiteral("play_arrow"), 0xe037}},
                {QStringLiteral("play.rectangle"), {QStringLiteral("slideshow"), 0xe41b}},
                {QStringLiteral("playpause"), {QStringLiteral("play_circle_outline"), 0xe039}},
                {QStringLiteral("plus"), {QStringLiteral("add"), 0xe145}},
                {QStringLiteral("plus.bubble.fill"), {QStringLiteral("add_comment"), 0xe266}},
                {QStringLiteral("plus.circle"), {QStringLiteral("add_circle_outline"), 0xe148}},
                {QStringLiteral("plusminus"), {QStringLiteral("exposure"), 0xe3ca}},
                {QStringLiteral("puzzlepiece"), {QStringLiteral("extension"), 0xe87b}},
                {QStringLiteral("qrcode"), {QStringLiteral("qr_code"), 0xef6b}},
                {QStringLiteral("questionmark.bubble"), {QStringLiteral("contact_support"), 0xe94c}},
                {QStringLiteral("questionmark.square.dashed"), {QStringLiteral("help_center"), 0xf1c0}},
                {QStringLiteral("record.circle"), {QStringLiteral("fiber_manual_record"), 0xe061}},
                {QStringLiteral("rectangle"), {QStringLiteral("crop_16_9"), 0xe3bc}},
                {QStringLiteral("rectangle.split.2x1"), {QStringLiteral("vertical_split"), 0xe949}},
                {QStringLiteral("rectangle.stack"), {QStringLiteral("layers"), 0xe53b}},
                {QStringLiteral("repeat"), {QStringLiteral("repeat"), 0xe040}},
                {QStringLiteral("return"), {QStringLiteral("keyboard_return"), 0xe31b}},
                {QStringLiteral("shippingbox"), {QStringLiteral("inventory_2"), 0xe1a1}},
                {QStringLiteral("sidebar.left"), {QStringLiteral("view_sidebar"), 0xf114}},
                {QStringLiteral("slider.horizontal.3"), {QStringLiteral("tune"), 0xe429}},
                {QStringLiteral("smallcircle.filled.circle"), {QStringLiteral("radio_button_checked"), 0xe837}},
                {QStringLiteral("sparkle"), {QStringLiteral("auto_awesome"), 0xe65f}},
                {QStringLiteral("sparkle.magnifyingglass"), {QStringLiteral("manage_search"), 0xf02f}},
                {QStringLiteral("sparkles"), {QStringLiteral("auto_awesome"), 0xe65f}},
                {QStringLiteral("sparkles.rectangle.stack"), {QStringLiteral("auto_awesome_motion"), 0xe661}},
                {QStringLiteral("square.and.arrow.up"), {QStringLiteral("ios_share"), 0xe6b8}},
                {QStringLiteral("square.and.pencil"), {QStringLiteral("edit_note"), 0xe745}},
                {QStringLiteral("square.grid.2x2"), {QStringLiteral("grid_view"), 0xe9b0}},
                {QStringLiteral("square.split.2x1"), {QStringLiteral("vertical_split"), 0xe949}},
                {QStringLiteral("square.stack.3d.up"), {QStringLiteral("layers"), 0xe53b}},
                {QStringLiteral("stop.fill"), {QStringLiteral("stop"), 0xe047}},
                {QStringLiteral("terminal"), {QStringLiteral("terminal"), 0xeb8e}},
                {QStringLiteral("text.badge.star"), {QStringLiteral("star_rate"), 0xf0ec}},
                {QStringLiteral("text.bubble"), {QStringLiteral("chat_bubble_outline"), 0xe0cb}},
                {QStringLiteral("text.bubble.fill"), {QStringLiteral("chat_bubble"), 0xe0ca}},
                {QStringLiteral("text.quote"), {QStringLiteral("format_quote"), 0xe244}},
                {QStringLiteral("theatermasks"), {QStringLiteral("theater_comedy"), 0xea66}},
                {QStringLiteral("trash"), {QStringLiteral("delete"), 0xe872}},
                {QStringLiteral("wand.and.stars"), {QStringLiteral("auto_fix_high"), 0xe663}},
                {QStringLiteral("wifi.exclamationmark"), {QStringLiteral("wifi_off"), 0xe648}},
                {QStringLiteral("wrench.and.screwdriver"), {QStringLiteral("build"), 0xe869}},
                {QStringLiteral("xmark"), {QStringLiteral("close"), 0xe5cd}},
                {QStringLiteral("xmark.circle.fill"), {QStringLiteral("cancel"), 0xe5c9}},
                {QStringLiteral("xmark.octagon.fill"), {QStringLiteral("report"), 0xe160}},
                {QStringLiteral("xmark.shield"), {QStringLiteral("gpp_bad"), 0xf012}},
    };
    // Handing out a reference is sound because the hash is static and outlives the call. It is
    // const, so iterators taken from it are not invalidated by a later insertion.
    return t;
}

// Drawn for a name missing from the table, so a gap is seen, not hidden.
constexpr char32_t kFallback = 0xe8fd; // help_outline

} // namespace

// Building a Symbols directly is equivalent to using instance() as far as answers go: has() and
// glyph() read the same static hash whichever object they are called on, and the parent matters
// for ownership only.
Symbols::Symbols(QObject *parent) : QObject(parent) {}

Symbols *Symbols::instance()
{
    // Created on the first call and given no parent, so no other QObject deletes it and the
    // pointer stays usable until the process ends, whatever order other objects are torn down in.
    static Symbols *self = new Symbols();
    return self;
}

// The match is exact and case-sensitive, with no attempt at a near name: "lock.fill" is an entry,
// but "lock" is not and gives nullopt. A new variant of a symbol therefore needs its own line in
// the table, even when it should look the same as an existing one.
std::optional<Symbols::Glyph> Symbols::lookup(const QString &name)
{
    const auto &t = table();
    // One search serves both the test and the read. Asking for the value directly would return a
    // default-made Glyph for an unknown name, which a caller could not tell from a real entry.
    const auto it = t.constFind(name);
    // The end iterator refers to no entry, so this test has to come before value() is read.
    if (it == t.cend())
        return std::nullopt;
    // The entry is copied into the optional, so the caller owns its Glyph and may keep or change
    // it without touching the table. The copy is cheap, since QString shares its characters until
    // one side is modified.
    return it.value();
}

// Lists the keys, not the Material names, so whatever it returns is accepted by lookup() and
// has().
QStringList Symbols::names()
{
    QStringList n = table().keys();
    // A QHash gives its keys in no dependable order, and that order may differ from one run to the
    // next. Sorting makes the result repeatable. The order is by character code, so "arrow.up"
    // comes before "arrow.up.and.down", and "bell" before "book", although the table lists those
    // two the other way round.
    n.sort();
    return n;
}

// No entry in the table uses this code point, so a caller that compares a drawn character with it
// can tell a missing symbol from a mapped one.
char32_t Symbols::fallbackCodepoint() { return kFallback; }

// Asks the table without the side effect of glyph(): testing an unknown name here logs nothing and
// does not use up that name's one warning.
bool Symbols::has(const QString &name) const { return table().contains(name); }

// The result is one character in either case, so the caller needs no branch for a failed lookup.
// For example, "plus" finds the entry "add" and returns the character 0xe145, while "lock" finds
// nothing and returns 0xe8fd after a warning.
QString Symbols::glyph(const QString &name) const
{
    const auto g = lookup(name);
    if (!g) {
        // Local to the function but static, so the set is shared by every Symbols object and lasts
        // as long as the process. It gains one name for each distinct unknown symbol and is never
        // emptied.
        static QSet<QString> warned;
        // An empty name gets the fallback glyph too, but quietly, since there is no name to
        // report. For other names the set keeps the log short: an icon that asks for the same
        // unknown symbol on each redraw is reported the first time and not again.
        if (!name.isEmpty() && !warned.contains(name)) {
            warned.insert(name);
            // qPrintable makes a temporary byte array and returns a pointer into it. The pointer
            // is valid only until the end of this statement, so it must stay inside the call and
            // not be stored in a variable first.
            qWarning("SymbolIcon: no glyph for the symbol \"%s\"", qPrintable(name));
        }
        // The length is given because kFallback is a single value, not a zero-terminated array.
        // Without it fromUcs4 would read on past the constant in search of a terminating zero.
        return QString::fromUcs4(&kFallback, 1);
    }
    // The code point becomes UTF-16 text here. The table's values lie between 0xe000 and 0xf8ff, a
    // private use range that fits in one UTF-16 unit, so the string has length 1. A value above
    // 0xffff would also be converted properly, but into two units.
    const char32_t cp = g->codepoint;
    return QString::fromUcs4(&cp, 1);
}
