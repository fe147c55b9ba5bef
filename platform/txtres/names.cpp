// Names of master-data groups, news contributors and news categories, and the
// titles of the quote, master-data and news columns.
#include "texts.h"

namespace zor {

namespace txtres {

// German display texts kept as plain arrays in which the position is the key: zorResourceString
// subtracts the first number of a range from the resource number and uses the rest as the index. A
// text inserted or moved in the middle therefore renames everything behind it. The sizes come from
// texts.h, so one text too many does not compile, while one too few leaves a null pointer at the
// end, which the lookup returns as if the number had no text. For groups the index is the group
// number, so 3834 answers "Reserve 34"; the reserve entries keep later groups in place.
const char* const groupNames[groupCount] = {
    "Aktien Inland",
    "Devisen und Sorten",
    "Indizes und Geldmarkt",
    "Aktien Schweiz",
    "Aktien Österreich und Schweiz",
    "Aktien Nordeuropa",
    "Aktien USA",
    "Aktien Asien",
    "Aktien Pazifik",
    "Statistik",
    "Aktien Südafrika",
    "Aktien Mexiko",
    "Aktien Brasilien",
    "Aktien Argentinien",
    "Aktien Türkei",
    "Aktien Polen",
    "Renten",
    "Optionen Frankfurt",
    "Optionen Paris",
    "Optionen London",
    "Optionen Chicago",
    "Optionen Philadelphia",
    "Optionen Pazifik",
    "Aktien New York",
    "Freiverkehr USA",
    "Optionen Amsterdam",
    "Terminkontrakte Frankfurt",
    "Zinsen",
    "Rohstoffe London",
    "Rohstoffe New York",
    "Aktien Frankreich",
    "Aktien Belgien",
    "Aktien Italien",
    "Aktien Spanien",
    "Reserve 34",
    "Aktien Luxemburg",
    "Reserve 36",
    "Reserve 37",
    "Aktien Großbritannien",
    "Optionsscheine Zürich",
    "Optionsscheine Basel",
    "Optionen New York",
    "Optionen Amerika",
    "Terminkontrakte Tokio",
    "Terminkontrakte Singapur",
    "Devisentermingeschäfte",
    "Devisen international",
    "Aktien Kanada",
    "Aktien Ungarn",
    "Indizes international",
    "Indizes USA",
    "Aktien Russland",
    "Terminkontrakte Zürich",
    "Terminkontrakte Wien",
    "Terminkontrakte Madrid",
    "Terminkontrakte Stockholm",
    "Terminkontrakte Amsterdam",
    "Edelmetalle",
    "Terminkontrakte Chicago",
    "Terminkontrakte Mailand",
    "Optionen Chicago (Fremddaten)",
    "Optionen Philadelphia (Fremddaten)",
    "Optionen Pazifik (Fremddaten)",
    "Aktien New York (Fremddaten)",
    "Freiverkehr USA (Fremddaten)",
    "Aktien USA (Fremddaten)",
    "Optionen New York (Fremddaten)",
    "Optionen Amerika (Fremddaten)",
    "Reserve 68",
    "Reserve 69",
    "Reserve 70",
    "Indizes weltweit",
    "Aktien Schweiz elektronisch",
    "Fonds",
    "Fonds Ausland",
    "Geldmarktfonds",
    "Zertifikate",
    "Anleihen",
    "Aktien Island",
    "Terminkontrakte London",
};

// Index 0 is resource 3401, so 3403 answers "Finanzagentur Hamburg". The order must match
// contributorShortNames, as both tables are read with the same offset.
const char* const contributorLongNames[contributorCount] = {
    "Wirtschaftsdienst Frankfurt",
    "Börsendienst Düsseldorf",
    "Finanzagentur Hamburg",
    "Marktbericht München",
    "Devisenbrief Zürich",
    "Rentenkurier Berlin",
    "Aktienreport Stuttgart",
    "Rohstoffdienst London",
    "Korrespondenz Wall Street",
    "Fernostbericht Tokio",
    "Analysen Inland",
    "Analysen Ausland",
    "Unternehmensmeldungen",
    "Konjunkturdaten",
    "Mitteilungen der Emittenten",
    "Hausredaktion",
};

// Runs parallel to the long names, 50 numbers higher: 3453 answers "FAH", the short form of 3403.
const char* const contributorShortNames[contributorCount] = {
    "WDF", "BDD", "FAH", "MBM", "DBZ", "RKB", "ARS", "RDL",
    "KWS", "FBT", "ANI", "ANA", "UNM", "KON", "EMI", "RED",
};

// Index 0 is resource 3501, so "Devisen" at index 4 is 3505. A new category needs an entry here
// and in newsShortNames, plus a higher newsCount.
const char* const newsLongNames[newsCount] = {
    "Eilmeldungen", "Aktien Inland", "Aktien Ausland", "Renten",      "Devisen",
    "Rohstoffe",    "Konjunktur",    "Politik",        "Unternehmen", "Branchen",
    "Termine",      "Analysen",      "Optionsscheine", "Fonds",       "Vermischtes",
};

// Same order as newsLongNames: index 12 is "OS" under 3563 and "Optionsscheine" under 3513.
const char* const newsShortNames[newsCount] = {
    "Eil", "AkI", "AkA", "Ren", "Dev", "Roh", "Knj", "Pol", "Unt", "Bra", "Ter", "Ana", "OS", "Fon", "Ver",
};

// The index is the display column, counted from 0, so resource 3608 is "Zeit", the title of column
// 8. The REXX tails in fieldname use the same column numbers.
const char* const quoteColumnTitles[quoteColumnCount] = {
    "Vortag",
    "Zusatz Vortag",
    "Umsatz Vortag",
    "Datum Vortag",
    "Eröffnung",
    "Hoch",
    "Tief",
    "Letzter",
    "Zeit",
    "Zusatz",
    "Stück",
    "Umsatz",
    "Geld",
    "Geld Stück",
    "Brief",
    "Brief Stück",
    "Kennung",
    "Basiswert",
    "Offene Kontrakte",
    "Abrechnung",
    "Zusatz 2",
    "WKN",
    "Symbol",
    "Name",
    "Verfall",
    "Basis",
    "Börse",
    "Trend",
    "Veränd. %",
    "Veränderung",
    "Datum",
};

// Resources 5000 to 5002, in this order.
const char* const newsColumnTitles[smallColumnCount] = {"Datum", "Zeit", "Überschrift"};

// Resources 5050 to 5052. It shares smallColumnCount with newsColumnTitles, so a fourth column
// here would enlarge both tables.
const char* const stammColumnTitles[smallColumnCount] = {"WKN", "Kürzel", "Name"};

}  // namespace txtres

}  // namespace zor
