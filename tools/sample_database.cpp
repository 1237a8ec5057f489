/*
 * Creates a complete sample database: data files, screens, views, relation indexes, procedures,
 * forms, selection tables, help, large letters and a configuration. The constant tables describe
 * what to build, and makeSample combines them with the field, CSV, help and glyph texts of a
 * source directory. The order of its stages matters, because the screen items of the data files
 * supply the views, and the view items in turn supply the forms and selection tables.
 * Administration entries are gathered along the way and written once per administration file.
 */
#include "tools/sample_database.h"

#include <fmt/format.h>

#include <map>
#include <stdexcept>

#include "formats/admin_file.h"
#include "formats/byte_codec.h"
#include "formats/form_file.h"
#include "formats/glyph_file.h"
#include "formats/procedure_file.h"
#include "formats/screen_definition.h"
#include "formats/selection_table.h"
#include "platform/file_ops.h"
#include "tools/csv_table.h"
#include "tools/data_file_writer.h"
#include "tools/form_source.h"
#include "tools/glyph_source.h"
#include "tools/help_source.h"
#include "tools/procedure_source.h"
#include "tools/relation_source.h"

namespace lister {

namespace {

// Shared by the data files and the relation indexes; for the latter it makes records of 2 x 128 =
// 256 bytes.
constexpr int kBlockEntries = 128;
// Capacity given to each selection table; table() fills one element per view item, and the longest
// view, ORDDETL, has 11.
constexpr int kMaxFields = 60;
const char* const kAdmin = "ADM1";  // every right on every screen
const char* const kClerk = "USR2";  // update on customers and orders, browse elsewhere

// Adds the drive without looking for one, so the name passed in must not carry it yet.
std::string stored(const std::string& name) { return "B:" + name; }

// The name serves several ends: it finds the .fields and .csv sources, names the files written,
// and is both master and screen name in the administration entries.
struct DataFileSource {
  const char* name;
  const char* title;
  const char* secondaryKey;
  const char* descriptor;
  // Goes into the clerk's entry only; the administrator's entry gets kKindAll instead.
  const char* clerkRight;
};

const DataFileSource kFiles[] = {
    {"CUSTOMER", "CUSTOMERS", "", "CUSTOMER MASTER FILE", "UP"},
    {"ORDERS", "ORDERS", "CUST NO:", "ORDER HEADERS", "UP"},
    {"ORDLINE", "ORDER LINES", "PROD NO:", "ORDER LINES", "BR"},
    {"PRODUCT", "PRODUCTS", "SUPP NO:", "PRODUCT CATALOGUE", "BR"},
    {"SUPPLIER", "SUPPLIERS", "", "SUPPLIERS", "BR"},
    {"PAYMENT", "PAYMENTS", "CUST NO:", "CUSTOMER PAYMENTS", "BR"},
};

// Alternate screens: another key field of a master's record key, for relationships and for the
// secondary indexes.
struct AlternateSource {
  const char* name;
  const char* master;
  // Must be the caption of an item on the master's screen, since the key length is looked up by
  // it.
  const char* key;
  const char* descriptor;
};

// The keys repeat the secondaryKey of the same master in kFiles, so a change there has to be made
// here too. CUSTOMER and SUPPLIER have an empty secondary key and no alternate screen.
const AlternateSource kAlternates[] = {
    {"ORDBYCUS", "ORDERS", "CUST NO:", "ORDERS BY CUSTOMER"},
    {"LINBYPRD", "ORDLINE", "PROD NO:", "ORDER LINES BY PRODUCT"},
    {"PRDBYSUP", "PRODUCT", "SUPP NO:", "PRODUCTS BY SUPPLIER"},
    {"PAYBYCUS", "PAYMENT", "CUST NO:", "PAYMENTS BY CUSTOMER"},
};

// A field of a view: from a screen by caption, or computed.
struct ViewField {
  std::string screen;   // master screen name; empty = computed
  std::string caption;  // screen caption, or the computed field's header
  int length = 0;       // computed only
  char format = 0;      // computed only: Q, I, $ or *
  std::string formula;  // computed only
};

// The master is the file the view is registered under, which need not supply any field: NOPAY
// belongs to PAYMENT but shows only CUSTOMER fields.
struct ViewSource {
  std::string name;
  std::string master;
  std::string descriptor;
  std::vector<ViewField> fields;
};

ViewField field(std::string screen, std::string caption) {
  return ViewField{std::move(screen), std::move(caption), 0, 0, ""};
}
// The empty screen name is the mark makeSample tests to build a new item instead of copying one
// from a data file's screen.
ViewField computed(std::string header, int length, char format, std::string formula) {
  return ViewField{"", std::move(header), length, format, std::move(formula)};
}

// In the formulas #n is the nth field of the same view, counted from 1. In CUSTVIEW, #5-#6 is
// CREDIT LIMIT: less BALANCE:, and #7 is SINCE:. Inserting or moving a field therefore means
// renumbering the formulas, and also the sort fields and selected counts that makeSample sets for
// CUSTVIEW and ORDDETL.
std::vector<ViewSource> views() {
  return {
      {"CUSTVIEW",
       "CUSTOMER",
       "CUSTOMERS WITH CREDIT AND REVIEW DATE",
       {field("CUSTOMER", "CUST NO:"), field("CUSTOMER", "NAME:"), field("CUSTOMER", "CITY:"),
        field("CUSTOMER", "STATE:"), field("CUSTOMER", "CREDIT LIMIT:"),
        field("CUSTOMER", "BALANCE:"), field("CUSTOMER", "SINCE:"),
        computed("AVAILABLE:", 10, 'Q', "COMPUTE #5-#6"),
        computed("REVIEW DATE:", 10, '*', "COMPUTE-DATE #7+365")}},
      {"CUSTORD",
       "CUSTOMER",
       "CUSTOMERS, THEIR ORDERS AND PAYMENTS",
       {field("CUSTOMER", "CUST NO:"), field("CUSTOMER", "NAME:"), field("ORDERS", "ORDER NO:"),
        field("ORDERS", "ORDER DATE:"), field("ORDERS", "TOTAL:"), field("PAYMENT", "PAY DATE:"),
        field("PAYMENT", "AMOUNT:"), computed("ORDERS:", 5, 'I', "TALLY #3")}},
      {"ORDDETL",
       "ORDERS",
       "ORDERS WITH ALL THEIR LINES",
       {field("ORDERS", "ORDER NO:"), field("ORDERS", "CUST NO:"), field("ORDERS", "ORDER DATE:"),
        field("ORDERS", "STATUS:"), field("ORDLINE", "LINE NO:"), field("ORDLINE", "PROD NO:"),
        field("ORDLINE", "QUANTITY:"), field("ORDLINE", "UNIT PRICE:"),
        computed("LINE VALUE:", 10, '$', "COMPUTE #7*#8"), computed("LINES:", 4, 'I', "TALLY #5"),
        computed("DUE DATE:", 8, '*', "COMPUTE-DATE #3+30")}},
      {"LINEORD",
       "ORDLINE",
       "ORDER LINES OF EXISTING ORDERS",
       {field("ORDLINE", "ORDER NO:"), field("ORDLINE", "LINE NO:"), field("ORDLINE", "PROD NO:"),
        field("ORDLINE", "QUANTITY:"), field("ORDERS", "SHIP DATE:"), field("ORDERS", "STATUS:")}},
      {"UNSOLD",
       "PRODUCT",
       "PRODUCTS NEVER ORDERED",
       {field("PRODUCT", "PROD NO:"), field("PRODUCT", "DESCRIPTION:"), field("PRODUCT", "PRICE:"),
        field("PRODUCT", "ON HAND:")}},
      {"SUPPPROD",
       "SUPPLIER",
       "SUPPLIERS AND THEIR PRODUCTS",
       {field("SUPPLIER", "SUPP NO:"), field("SUPPLIER", "SUPPLIER NAME:"),
        field("SUPPLIER", "COUNTRY:"), field("PRODUCT", "PROD NO:"),
        field("PRODUCT", "DESCRIPTION:"), field("PRODUCT", "PRICE:")}},
      {"NOPAY",
       "PAYMENT",
       "CUSTOMERS WITHOUT PAYMENTS",
       {field("CUSTOMER", "CUST NO:"), field("CUSTOMER", "NAME:"), field("CUSTOMER", "BALANCE:")}},
  };
}

// A relationship line: the file it adds (slot 9) related to one file of the view (slot 8).
struct LineSource {
  const char* relatedMaster;
  const char* relatedScreen;
  const char* newMaster;
  const char* newScreen;
  int type;
  bool duplicates;
};

// The relation index of each master screen: every relation type once, one line marked DUP.
const std::map<std::string, std::vector<LineSource>>& relations() {
  // Built on the first call and shared afterwards. The map key becomes the name of the .CTR file,
  // and the order of the lines within a key is their order in the index.
  static const std::map<std::string, std::vector<LineSource>> r = {
      {"CUSTOMER",
       {{"CUSTOMER", "CUSTOMER", "ORDERS", "ORDBYCUS", 1, false},
        {"CUSTOMER", "CUSTOMER", "PAYMENT", "PAYBYCUS", 5, false}}},
      {"ORDERS", {{"ORDERS", "ORDERS", "ORDLINE", "ORDLINE", 2, true}}},
      {"ORDLINE", {{"ORDLINE", "ORDLINE", "ORDERS", "ORDERS", 3, false}}},
      {"PRODUCT", {{"PRODUCT", "PRODUCT", "ORDLINE", "LINBYPRD", 6, false}}},
      {"SUPPLIER", {{"SUPPLIER", "SUPPLIER", "PRODUCT", "PRDBYSUP", 4, false}}},
      {"PAYMENT", {{"PAYMENT", "PAYBYCUS", "CUSTOMER", "CUSTOMER", 7, false}}},
  };
  return r;
}

std::string readSource(const std::filesystem::path& dir, const std::string& name) {
  return readWholeFile(dir / name);
}

// Rows of a CSV without its caption row.
std::vector<CsvRow> dataRows(const std::string& text) {
  std::vector<CsvRow> rows = parseCsv(text);
  // Erasing begin() of an empty vector is undefined, so a text without rows has to skip this.
  if (!rows.empty()) rows.erase(rows.begin());
  return rows;
}

// Both names receive the drive here, so callers pass them bare. The sequence field is cut to 12
// characters; a longer caption loses its end.
AdminEntry entry(const std::string& master, const std::string& name, const char* access,
                 std::string_view kind, const std::string& sequenceField, int sequenceLength,
                 const std::string& descriptor) {
  return AdminEntry{
      stored(master), stored(name), access, std::string(kind), sequenceField.substr(0, 12),
      sequenceLength, descriptor};
}

// The sample's forms, in the form source format the write-form verb reads.
const char* const kInvoiceForm = R"(SCREEN|ORDDETL
DESCRIPTOR|ORDER LINES FORM
HEADER
ORDER DETAIL LISTING |1|20||0|2
MM/DD/YY:|1|66||0|1
PAGE:|2|66||4|1
DETAIL
ORDER :|4|1||0|1
PRODUCT:|4|10||0|1
QTY :|4|20||0|1
VALUE :|4|30||0|1
|5|1|ORDER NO:|6|1
|5|10|PROD NO:|5|1
|5|20|QUANTITY:|4|1
|5|28|LINE VALUE:|10|1
TALLY:|5|45||4|1
TOTALS
TOTAL VALUE:|7|10||0|1
|7|28|LINE VALUE:|10|1
TALLY:|7|45||5|1
BOTTOM MARGIN:|60|1||0|1
)";

// The field captions, such as STATE: and AVAILABLE:, must exist in CUSTVIEW, because the form is
// resolved against the items of that view.
const char* const kCustomerCardForm = R"(SCREEN|CUSTVIEW
DESCRIPTOR|CUSTOMER CARDS
HEADER
CUSTOMER CARD:|1|5||0|1
MM-DD-YY:|1|60||0|1
|3|5|STATE:|2|4
DETAIL
CUSTOMER: |12|5|CUST NO:|6|1
NAME: |13|5|NAME:|24|3
CREDIT: |14|5|CREDIT LIMIT:|9|1
AVAILABLE: |15|5|AVAILABLE:|10|1
UNDERLINE:|16|5||0|1
TOTALS
CARDS PRINTED:|18|5||0|1
TALLY:|18|20||5|1
FORM END:|33|1||0|1
)";

// The sample's procedures, in the procedure source format of write-procedure.
struct ProcedureSample {
  const char* name;
  const char* descriptor;
  // Parsed with the same checks as a source read from a file, so a mistake in this text stops
  // makeSample with an exception.
  const char* source;
};

// The first procedure has only view steps and the second only screen steps, as the parser refuses
// a mixture. BYSTATE in the first step is the selection table makeSample writes later as
// BYSTATE.SEL.
const ProcedureSample kProcedures[] = {
    {"CUSTRUN", "MONTH-END CUSTOMER REPORTS",
     "CUSTVIEW|BYSTATE|F|VIEW\nORDDETL|||BUILD\nCUSTORD||W|VIEW\n"},
    {"SCRNRUN", "ORDERS BY CUSTOMER SCREENS", "CUSTOMER|||MASTER\nORDBYCUS|||ALTERNATE\n"},
};

// Describes a report on one view, with array element i standing for item i of the view. The caller
// adds sorting and style. View and form names are passed bare, as the drive and the extension are
// added here.
SelectionTable table(const std::vector<ScreenItem>& items, const std::string& view,
                     const std::string& form, const std::string& title, int selected) {
  SelectionTable t(kMaxFields);
  t.fieldCount = static_cast<int>(items.size());
  t.fieldsSelected = 1;
  t.screenFileName = stored(view) + ".SCR";
  t.formFileName = stored(form) + ".FRM";
  t.title = title;
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const ScreenItem& item = items[static_cast<size_t>(i)];
    // Selection is a leading run of the items: 8 of the 9 in CUSTVIEW leave out REVIEW DATE:, and
    // 9 of the 11 in ORDDETL leave out LINES: and DUE DATE:.
    t.fieldSelected[static_cast<size_t>(i)] = i < selected ? 1 : 0;
    t.printLength[static_cast<size_t>(i)] = item.length();
    t.formatBytes[static_cast<size_t>(i)] = selectionFormatByte(item.format, "QI$");
    // The header ends before the first colon, so CREDIT LIMIT: gives CREDIT LIMIT. Without a colon
    // find returns npos and the whole caption is kept, up to the width limit below.
    std::string header = item.caption.substr(0, item.caption.find(':'));
    t.columnHeaders[static_cast<size_t>(i)] = header.substr(0, kSelectionHeaderWidth);
  }
  return t;
}

// The help topic count and the layout rows both come from helpSourceLayout(), so they agree by
// construction. Drive B is the data directory, which is where names made by stored() point.
std::string configuration() {
  std::string layout;
  // The separator is chosen by whether layout is still empty, so the first row gets none and no
  // comma trails the last.
  for (const HelpField& f : helpSourceLayout())
    layout += fmt::format("{}[{}, {}, {}, {}, {}]", layout.empty() ? "" : ",\n  ", f.row, f.column,
                          f.length, f.columnOffset, f.start);
  return fmt::format(
      "# The sample database: drive A is the program directory, drive B the data.\n"
      "[drives]\nA = \"prog\"\nB = \"data\"\n\n"
      "[paths]\ndataPrefix = \"B:\"\nprogramPrefix = \"A:\"\n\n"
      "[host]\nhostAccessName = \"{}\"\n\n"
      "[printers]\nprinterDevice = [\"file:PRINTER1.TXT\", \"file:PRINTER2.TXT\", "
      "\"pdf:PRINTER3.PDF\"]\nglyphRows = 7\nglyphWidth = 6\nbigCharLimit = 7\n\n"
      "[help]\nhelpFileName = \"A:LISTHELP.HLP\"\nhelpRecordLength = {}\nhelpIdField = 1\n"
      "helpTopicCount = {}\nhelpLayout = [\n  {}]\n",
      kAdmin, kHelpRecordLength, helpSourceLayout().size(), layout);
}

}  // namespace

// Both directories are created when absent. Files are written as each stage completes, so an
// exception midway leaves the earlier ones in place.
void makeSample(const std::filesystem::path& dir, const std::filesystem::path& sourceDir) {
  const std::filesystem::path prog = dir / "prog", data = dir / "data";
  std::filesystem::create_directories(prog);
  std::filesystem::create_directories(data);
  // The entries are added through appendAdminEntries further down, so the old files go first;
  // otherwise a second run could meet the entries of the first.
  for (const char* f : {"SCREEN.ADM", "FORM.ADM"}) removeFile(data / f);

  // Data files, their indexes and screens.
  std::map<std::string, DataFileSet> sets;
  std::vector<AdminEntry> screenEntries;
  for (const DataFileSource& f : kFiles) {
    DataFileOptions options;
    options.title = f.title;
    options.secondaryKey = f.secondaryKey;
    options.blockEntries = kBlockEntries;
    const DataFileSet set =
        buildDataFileSet(parseFieldSpecs(readSource(sourceDir, std::string(f.name) + ".fields")),
                         dataRows(readSource(sourceDir, std::string(f.name) + ".csv")), options);
    writeDataFiles(data, f.name, set);
    // The administration entry needs the length of the key, which is known only through the screen
    // item with the key's caption. It stays 0 if no caption matches.
    int keyLength = 0;
    for (const ScreenItem& item : set.items)
      if (item.caption == set.keyCaption) keyLength = item.length();
    // The test against kAdmin compares pointers, not text. It works because the loop copies the
    // two constants themselves; an equal string from elsewhere might not match.
    for (const char* access : {kAdmin, kClerk})
      screenEntries.push_back(entry(f.name, f.name, access,
                                    access == kAdmin ? std::string_view(kKindAll) : f.clerkRight,
                                    set.keyCaption, keyLength, f.descriptor));
    // Kept for the alternate screens and the views below, whose sets.at() throws for a file that
    // is not in kFiles.
    sets.emplace(f.name, set);
  }
  for (const AlternateSource& a : kAlternates) {
    const DataFileSet& master = sets.at(a.master);
    // An alternate screen has the same bytes as its master's screen. What sets it apart is its
    // entry, with another key caption and that key's length.
    writeFileAtomic(data / (std::string(a.name) + ".SCR"), master.screenBytes);
    int keyLength = 0;
    for (const ScreenItem& item : master.items)
      if (item.caption == a.key) keyLength = item.length();
    for (const char* access : {kAdmin, kClerk})
      screenEntries.push_back(entry(a.master, a.name, access,
                                    access == kAdmin ? kKindAll : kKindBrowse, a.key, keyLength,
                                    a.descriptor));
  }

  // Report views.
  std::map<std::string, std::vector<ScreenItem>> viewItems;
  for (const ViewSource& v : views()) {
    std::vector<ScreenItem> items;
    for (const ViewField& f : v.fields) {
      // A computed field has no item to copy, so its item is put together here.
      if (f.screen.empty()) {
        ScreenItem item;
        item.values[2] = f.length;
        item.values[6] = 8;
        item.values[7] = 1;
        item.caption = f.caption;
        // The first character encodes the length as 35 plus the length, the second is the format
        // letter. AVAILABLE: with length 10 and Q gives character 45, so the text is -Q. Lengths
        // above 92 would leave the ASCII range.
        item.format = std::string(1, static_cast<char>(35 + f.length)) + f.format;
        // For a computed item the header carries the formula; the visible heading is already in
        // the caption.
        item.header = f.formula;
        items.push_back(std::move(item));
        continue;
      }
      const DataFileSet& set = sets.at(f.screen);
      const ScreenItem* found = nullptr;
      for (const ScreenItem& item : set.items)
        if (item.caption == f.caption) found = &item;
      if (!found) throw std::runtime_error("sample view " + v.name + ": no field " + f.caption);
      // Copied, because the source is changed next and the same data file item can serve several
      // views.
      ScreenItem item = *found;
      // Records which screen the field came from: one taken from ORDERS gets B:ORDERS.SCR.
      item.source = stored(f.screen) + ".SCR";
      items.push_back(std::move(item));
    }
    // Takes the complete list and must run before it is written, so that the .SCR file and the
    // items kept in viewItems agree.
    layoutViewItems(items);
    writeFileAtomic(data / (v.name + ".SCR"), serialiseViewDefinition(items));
    for (const char* access : {kAdmin, kClerk})
      screenEntries.push_back(entry(v.master, v.name, access, kKindView, items[0].caption,
                                    items[0].length(), v.descriptor));
    // Moves the items away, so it has to follow the entries above, which still read items[0].
    viewItems.emplace(v.name, std::move(items));
  }

  // Relationship lines of the relation indexes.
  for (const auto& [master, lines] : relations()) {
    std::vector<RelationLineSource> source;
    // LineSource names the related file first, while RelationLineSource starts with the added one,
    // so the pairs change places here. The first CUSTOMER line puts B:ORDERS with B:ORDBYCUS in
    // slot 9 and B:CUSTOMER in slot 8. The drive is added by hand because these lines do not go
    // through the parser.
    for (const LineSource& l : lines)
      source.push_back({{stored(l.newMaster), stored(l.newScreen)},
                        {{stored(l.relatedMaster), stored(l.relatedScreen)}},
                        l.type,
                        l.duplicates});
    writeFileAtomic(data / (master + ".CTR"), buildRelationIndex(source, kBlockEntries));
  }

  // Procedures: one on views, one on screens.
  for (const ProcedureSample& p : kProcedures) {
    writeFileAtomic(data / (std::string(p.name) + ".PRC"),
                    serialiseProcedureFile(parseProcedureSource(p.source, kMaxProcedureSteps)));
  }
  // A procedure is registered under its own name as master, and has no sequence field, hence the
  // empty caption and length 0.
  for (const char* access : {kAdmin, kClerk})
    for (const ProcedureSample& p : kProcedures)
      screenEntries.push_back(entry(p.name, p.name, access, kKindProcedure, "", 0, p.descriptor));
  // Comes after the last push into screenEntries; an entry added later would not reach the file.
  // Two names for each of 6 files, 4 alternates, 7 views and 2 procedures make 38 entries.
  appendAdminEntries(data / "SCREEN.ADM", screenEntries, false);

  // Forms and saved selection tables, registered in FORM.ADM.
  const FormSource invoice = parseFormSource(kInvoiceForm);
  const FormSource card = parseFormSource(kCustomerCardForm);
  // The view looked up must be the one on the form's SCREEN line, since its items are what the
  // form's captions are matched with.
  writeFileAtomic(data / "INVOICE.FRM",
                  serialiseFormFile(resolveFormFields(invoice, viewItems.at("ORDDETL"))));
  writeFileAtomic(data / "CUSTCARD.FRM",
                  serialiseFormFile(resolveFormFields(card, viewItems.at("CUSTVIEW"))));
  SelectionTable byState =
      table(viewItems.at("CUSTVIEW"), "CUSTVIEW", "CUSTCARD", "CUSTOMERS BY STATE", 8);
  // Sort fields count from 1 like the #n of formulas, so 4 is STATE:, sorted on its first 2
  // characters. The key length is the total of the sort lengths, here just 2.
  byState.sortField[0] = 4;
  byState.sortStart[0] = 1;
  byState.sortLength[0] = 2;
  byState.sortKeyLength = 2;
  byState.reportStyle = kDetailAndTotalsStyle;
  writeFileAtomic(data / "BYSTATE.SEL", serialiseSelectionTable(byState));
  SelectionTable bigOrders =
      table(viewItems.at("ORDDETL"), "ORDDETL", "INVOICE", "ORDER LINES, LATEST FIRST", 9);
  // Field 1 is ORDER NO:, and the minus sign goes with the descending order named in the title.
  bigOrders.sortField[0] = -1;
  bigOrders.sortStart[0] = 1;
  bigOrders.sortLength[0] = 6;
  bigOrders.sortKeyLength = 6;
  writeFileAtomic(data / "LATEST.SEL", serialiseSelectionTable(bigOrders));
  // Each access name gets the same four entries, two forms and two selection tables. Unlike
  // entry(), the calls below are given names that already carry the drive.
  std::vector<AdminEntry> formEntries;
  for (const char* access : {kAdmin, kClerk}) {
    formEntries.push_back(formSourceEntry(invoice, "B:INVOICE", access));
    formEntries.push_back(formSourceEntry(card, "B:CUSTCARD", access));
    formEntries.push_back(tableAdminEntry("B:CUSTVIEW", "B:BYSTATE", access));
    formEntries.push_back(tableAdminEntry("B:ORDDETL", "B:LATEST", access));
  }
  appendAdminEntries(data / "FORM.ADM", formEntries, true);

  // Help and large letters on the program drive; the configuration beside them.
  writeFileAtomic(prog / "LISTHELP.HLP",
                  buildHelpFileFromSource(parseHelpSource(readSource(sourceDir, "help.txt"))));
  // Rows and width come from the glyph text, whereas configuration() writes 7 and 6 as fixed
  // numbers, so a change of letter size concerns both.
  const GlyphSource glyphs = parseGlyphSource(readSource(sourceDir, "glyphs.txt"));
  writeFileAtomic(prog / "LETTERS.LOG",
                  serialiseGlyphFile(glyphs.pictures, glyphs.rows, glyphs.width));
  // Placed beside prog and data, the directory names its drives section uses.
  writeFileAtomic(dir / "lister.toml", configuration());
}

}  // namespace lister
